// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "backgroundtile.h"
#include "framesleep.h"
#include "gamestate.h"
#include "repaintsheet.h"
#include "scorestore.h"
#include "seting_windows.h"
#include "storenotice.h"
#include "tallrects.h"
#include "ui_mainwindow.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QtMath>

#include <cstdio>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    setWindowFlags(Qt::FramelessWindowHint);
    ui->setupUi(this);
    // The form marks the window modal, but a main window has nothing to be modal to: window
    // managers would float it at the form's size and keep the settings dialog behind it.
    setWindowModality(Qt::NonModal);
    setStyleSheet("#MainWindow { background-image: url(:/Background/praedestinatio.jpg);}");
    // paintEvent draws the background itself; Qt's fill underneath would only be painted over.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ui->mainToolBar->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ui->widget->hide();
    repaintSheet = new RepaintSheet(this);

    settingsWindow = new Seting_Windows(this);
    maxNum = settingsWindow->maxNum;
    maxSpeed = settingsWindow->maxSpeed;
    minSpeed = settingsWindow->minSpeed;
    maxSize = settingsWindow->maxSize;
    framePeriod = settingsWindow->framePeriod;

    scoreStore = std::make_unique<ScoreStore>("MyScore");
    loveTotal = scoreStore->readTotal();
    showStoreNotice();
    settingsWindow->setLoveValue(loveTotal);

    frameTimer = new QTimer(this);
    connect(frameTimer, SIGNAL(timeout()), this, SLOT(Timerupdate()));
    connect(settingsWindow, SIGNAL(Click_Confirm()), this, SLOT(Update_Settings()));
    frameTimer->start(framePeriod);
    frameSleep = std::make_unique<FrameSleep>(*this, [this] { followVisibility(); });

    setWindowState(Qt::WindowMaximized);
    prepareSprites();
    setAttribute(Qt::WA_Hover, true);
    setAttribute(Qt::WA_MouseTracking, true);
}

MainWindow::~MainWindow()
{
    // Rounds counted only in memory get a last chance; what is lost even so is said.
    const QString lost = scoreStore->saveBeforeClosing();
    if (!lost.isEmpty()) {
        std::fprintf(stderr, "Pellmoor: %s\n", lost.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    delete ui;
}

// The picture is decoded once and kept in both orientations, so turning an emoji later only
// assigns a ready pixmap.
void MainWindow::prepareSprites()
{
    spritePlain = decodedStartIcon();
    if (spritePlain.isNull())
        spritePlain = QPixmap::fromImage(QImage(":/icon/huaji.png"));
    spriteMirrored = QPixmap::fromImage(spritePlain.toImage().mirrored(true, false));
}

// The form's Start action shows the emoji picture, and its icon has decoded the file already,
// at the file's own size and through the same conversion: sharing that pixmap saves decoding
// the largest picture the window shows a second time, and keeping a second copy of it.
QPixmap MainWindow::decodedStartIcon() const
{
    const QIcon icon = ui->actionStart->icon();
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.size() != 1)
        return QPixmap();
    const QPixmap pixmap = icon.pixmap(sizes.first());
    if (pixmap.size() != sizes.first() || pixmap.devicePixelRatio() != 1.0)
        return QPixmap();
    return pixmap;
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

// The background, painted once: where the style sheet's picture is repeated over the whole
// window, as the game's are, it is copied straight from the style's picture, one rectangle of
// the part to repaint at a time: Qt 6 splits a copy under a clip of many rectangles into slices
// for its thread pool, whose locks and thread switches cost more than the copy, while a
// rectangular clip is a plain blit under Qt 5 and 6. Anything else is painted as Qt would: the
// palette colour, then the style's background over it; a picture that is missing or cannot be
// read leaves the colour.
void MainWindow::paintEvent(QPaintEvent *event)
{
    if (backgroundTileSize != size()) {
        backgroundTile = BackgroundTile::of(this);
        backgroundTileSize = size();
    }
    QPainter painter(this);
    if (backgroundTile.isNull()) {
        painter.fillRect(event->rect(), palette().brush(backgroundRole()));
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        return;
    }
    const QVector<QRect> rects = tallRects(event->region());
    for (const QRect &rect : rects) {
        painter.setClipRect(rect);
        backgroundTile.draw(painter, rect);
    }
}

// What the style sheet draws depends on the sheet (Skin), the palette and the window's state; a
// new size is seen in paintEvent.
void MainWindow::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        backgroundTileSize = QSize();
        break;
    default:
        break;
    }
    QMainWindow::changeEvent(event);
}

// Showing an open dialog changes nothing, and one that went behind the game would stay
// there: Set also brings it to the front and gives it the keyboard.
void MainWindow::on_actionSet_triggered()
{
    const bool alreadyOpen = settingsWindow->isVisible();
    settingsWindow->show();
    if (alreadyOpen)
        settingsWindow->raise();
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5 cannot ask a Wayland compositor for the keyboard and warns at every try; there the
    // compositor keeps the dialog above the game anyway.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return;
#endif
    settingsWindow->activateWindow();
}

void MainWindow::Update_Settings()
{
    if (maxNum == maximumReached)
        roundCredited = true;
    maxNum = settingsWindow->maxNum;
    minSpeed = settingsWindow->minSpeed;
    framePeriod = settingsWindow->framePeriod;
    maxSize = settingsWindow->maxSize;
    frameTimer->start(framePeriod);
    currentFrameRate = settingsWindow->frameRate;
}

void MainWindow::showStoreNotice()
{
    storeNotice = StoreNotice::tell(storeNotice, ui->gridLayout, scoreStore->notice());
}
