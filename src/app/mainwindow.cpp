// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "backgrounddecoder.h"
#include "framepacer.h"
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

#ifdef Q_OS_WASM
#include "browserstorage.h"
#endif

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    setWindowFlags(Qt::FramelessWindowHint);
    ui->setupUi(this);
    // The form marks the window modal, but a main window has nothing to be modal to: window
    // managers would float it at the form's size and keep the settings dialog behind it.
    setWindowModality(Qt::NonModal);
    backgroundDecoder = new BackgroundDecoder(this);
    showBackground(QStringLiteral("praedestinatio.jpg"));
    prepareNextSkin();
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
#ifdef Q_OS_WASM
    // The browser may refuse its storage at any write; the notice says so when it does.
    connect(&BrowserStorage::instance(), &BrowserStorage::problemChanged, this,
            &MainWindow::showStoreNotice);
#endif
    showStoreNotice();
    settingsWindow->setLoveValue(loveTotal);

    frameTimer = new QTimer(this);
    connect(frameTimer, SIGNAL(timeout()), this, SLOT(Timerupdate()));
    connect(settingsWindow, SIGNAL(Click_Confirm()), this, SLOT(Update_Settings()));
    frameTimer->start(framePeriod);
    framePacer = std::make_unique<FramePacer>(*this, *frameTimer);
    connect(framePacer.get(), &FramePacer::seenAgain, this, &MainWindow::showAgain);

    setWindowState(Qt::WindowMaximized);
    prepareSprites();
    setAttribute(Qt::WA_Hover, true);
    setAttribute(Qt::WA_MouseTracking, true);
}

MainWindow::~MainWindow()
{
    // Rounds counted only in memory get a last chance; what is lost even so is said.
    const QString lost = scoreStore->saveBeforeClosing();
#ifdef Q_OS_WASM
    BrowserStorage::instance().keepSaved();
#endif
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

// The window's own background sheet is painted as blits of its picture, one rectangle of the
// dirty region at a time: Qt 6 slices a copy under a clip of many rectangles for its thread
// pool. Any other sheet is painted as Qt would: the palette colour, then the style's background.
void MainWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!paintsOwnBackground()) {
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

// The sheet the window set itself, naming the window as it is still named.
bool MainWindow::paintsOwnBackground() const
{
    return styleSheet() == backgroundSheet && objectName() == QLatin1String("MainWindow") &&
           backgroundTile.drawsLikeTheStyleOn(this);
}

// The picture is decoded before the sheet names it, so the sheet's own load finds it in
// QPixmapCache and both share one copy; the picture it replaces leaves the cache. A bare name
// gets the suffix the bundle has.
void MainWindow::showBackground(const QString &picture)
{
    const QString path = QStringLiteral(":/Background/") + picture;
    BackgroundDecoder::makeRoomFor(path);
    backgroundTile = BackgroundTile(QPixmap(path));
    backgroundSheet =
        QStringLiteral("#MainWindow { background-image: url(") + path + QStringLiteral(");}");
    setStyleSheet(backgroundSheet);
    if (!backgroundPath.isEmpty() && backgroundPath != path)
        BackgroundDecoder::forget(backgroundPath);
    backgroundPath = path;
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
    framePacer->start(framePeriod);
    currentFrameRate = settingsWindow->frameRate;
}

void MainWindow::showStoreNotice()
{
#ifdef Q_OS_WASM
    const QString text = BrowserStorage::withProblem(scoreStore->notice());
#else
    const QString text = scoreStore->notice();
#endif
    storeNotice = StoreNotice::tell(storeNotice, ui->gridLayout, text);
}
