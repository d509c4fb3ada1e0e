// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "framesleep.h"
#include "gamestate.h"
#include "scorestore.h"
#include "seting_windows.h"
#include "ui_mainwindow.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QtMath>

#include <cstdio>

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
    delete ui;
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
    if (maxNum == maximumReached)
        roundCredited = true;
    maxNum = settingsWindow->maxNum;
    minSpeed = settingsWindow->minSpeed;
    framePeriod = settingsWindow->framePeriod;
    maxSize = settingsWindow->maxSize;
    frameTimer->start(framePeriod);
    currentFrameRate = settingsWindow->frameRate;
}

// Shown over the top of the game without taking the keyboard or the pointer from the round,
// and written once to standard error for a player who started the game from a terminal.
void MainWindow::showStoreNotice()
{
    const QString text = scoreStore->notice();
    if (!storeNotice && text.isEmpty())
        return;
    if (!storeNotice) {
        storeNotice = new QLabel(ui->centralWidget);
        storeNotice->setObjectName("storeNotice");
        storeNotice->setWordWrap(true);
        storeNotice->setMinimumWidth(560);
        storeNotice->setMaximumWidth(900);
        storeNotice->setFocusPolicy(Qt::NoFocus);
        storeNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
        storeNotice->setStyleSheet(
            "QLabel { color: white; background-color: rgba(60, 0, 30, 215);"
            " border: 2px solid rgb(255, 16, 120); border-radius: 8px; padding: 10px 16px; }");
        ui->gridLayout->addWidget(storeNotice, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    if (storeNotice->text() != text && !text.isEmpty()) {
        std::fprintf(stderr, "Pellmoor: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    storeNotice->setText(text);
    storeNotice->setVisible(!text.isEmpty());
}
