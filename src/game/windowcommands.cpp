// SPDX-License-Identifier: MIT
// Toolbar commands that change the window's look rather than the emojis.
#include "backgrounddecoder.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QImage>
#include <QLabel>
#include <QTimer>

namespace {

// Bare names: the style sheet's picture loading adds the suffix it finds in the bundle.
const char *const skinNames[] = {"1_aura",  "praedestinatio",   "denebola", "earth2584-ii",
                                 "eclipse", "ordinary-morning", "sojourn"};
constexpr int lastSkin = 6;

} // namespace

void MainWindow::on_actionSkin_triggered()
{
    const char *name = skinNames[skinIndex];
    if (++skinIndex > lastSkin)
        skinIndex = 0;
    holdUpdatesForAFrame();
    showBackground(QLatin1String(name));
    prepareNextSkin();
}

// A new sheet makes every widget of the window update itself. Held, the window repaints once,
// with the next frame, instead of in a paint of its own that delays that frame; a frame period
// later the updates come back even where no frame runs.
void MainWindow::holdUpdatesForAFrame()
{
    if (updatesHeld)
        return;
    updatesHeld = true;
    setUpdatesEnabled(false);
    QTimer::singleShot(framePeriod, this, &MainWindow::releaseHeldUpdates);
}

// Enabling updates again updates the whole window.
void MainWindow::releaseHeldUpdates()
{
    if (!updatesHeld)
        return;
    updatesHeld = false;
    setUpdatesEnabled(true);
}

// Decoded ahead, so that the next Skin press costs no frame.
void MainWindow::prepareNextSkin()
{
    backgroundDecoder->prepare(QStringLiteral(":/Background/") +
                               QLatin1String(skinNames[skinIndex]));
}

void MainWindow::on_actionWindowsSet_triggered()
{
    const int width = ui->mainToolBar->iconSize().width();
    int next = 24;
    if (width <= 35)
        next = 36;
    else if (width <= 47)
        next = 48;
    ui->mainToolBar->setIconSize(QSize(next, next));
}

void MainWindow::on_actionNew_Achieve_triggered()
{
    if (!auxiliaryLabel) {
        const QImage image(":/icon/poe_face_arf-icon.png");
        auxiliaryLabel = new QLabel(this);
        auxiliaryLabel->setPixmap(QPixmap::fromImage(image));
    }
    auxiliaryLabel->setAttribute(Qt::WA_MouseTracking);
    auxiliaryLabel->setScaledContents(true);
    auxiliaryLabel->setAttribute(Qt::WA_TranslucentBackground);
    auxiliaryLabel->show();
}

void MainWindow::on_actionClose_triggered()
{
    close();
}
