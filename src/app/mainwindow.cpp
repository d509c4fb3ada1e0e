// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "gamestate.h"
#include "seting_windows.h"
#include "ui_mainwindow.h"

#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>
#include <QtMath>

#include <limits>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    setWindowFlags(Qt::FramelessWindowHint);
    ui->setupUi(this);
    setStyleSheet("#MainWindow { background-image: url(:/Background/praedestinatio.jpg);}");
    ui->mainToolBar->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ui->widget->hide();

    settingsWindow = new Seting_Windows(this);
    maxNum = settingsWindow->maxNum;
    maxSpeed = settingsWindow->maxSpeed;
    minSpeed = settingsWindow->minSpeed;
    maxSize = settingsWindow->maxSize;
    framePeriod = settingsWindow->framePeriod;

    scoreStore = std::make_unique<QSettings>("MyScore", QSettings::IniFormat);
    readLoveTotal();
    settingsWindow->setLoveValue(loveTotal);

    frameTimer = new QTimer(this);
    connect(frameTimer, SIGNAL(timeout()), this, SLOT(Timerupdate()));
    connect(settingsWindow, SIGNAL(Click_Confirm()), this, SLOT(Update_Settings()));
    frameTimer->start(framePeriod);

    setWindowState(Qt::WindowMaximized);
    prepareSprites();
    setAttribute(Qt::WA_Hover, true);
    setAttribute(Qt::WA_MouseTracking, true);
}

MainWindow::~MainWindow()
{
    delete ui;
}

// A missing file, a missing key and text that is no integer all give 0. The value is read as
// a 64-bit number because a 32-bit conversion silently truncates a huge stored number into a
// wrong total; anything outside the int range counts as no number at all.
void MainWindow::readLoveTotal()
{
    bool ok = false;
    const qlonglong stored = scoreStore->value("YOU_LOVE").toLongLong(&ok);
    const bool fits =
        stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max();
    loveTotal = ok && fits ? static_cast<int>(stored) : 0;
}

// The picture is decoded once and kept in both orientations, so turning an emoji later only
// assigns a ready pixmap.
void MainWindow::prepareSprites()
{
    const QImage image(":/icon/huaji.png");
    spriteMirrored = QPixmap::fromImage(image.mirrored(true, false));
    spritePlain = QPixmap::fromImage(image);
}

// The pointer is kept rounded to the nearest pixel with halves upward, under every Qt: pos()
// rounds halves away from zero in Qt 6, which would move a pointer at -2.5 to -3.
void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QPointF position = event->position();
#else
    const QPointF position = event->localPos();
#endif
    pointerX = qFloor(position.x() + 0.5);
    pointerY = qFloor(position.y() + 0.5);
}

void MainWindow::on_actionSet_triggered()
{
    settingsWindow->show();
}

void MainWindow::Update_Settings()
{
    maxNum = settingsWindow->maxNum;
    minSpeed = settingsWindow->minSpeed;
    framePeriod = settingsWindow->framePeriod;
    maxSize = settingsWindow->maxSize;
    frameTimer->start(framePeriod);
    currentFrameRate = settingsWindow->frameRate;
}
