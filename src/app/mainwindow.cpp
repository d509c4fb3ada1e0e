// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "backgrounddecoder.h"
#include "framepacer.h"
#include "gamestate.h"
#include "repaintsheet.h"
#include "scorestore.h"
#include "seting_windows.h"
#include "tallrects.h"
#include "ui_mainwindow.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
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
// QPixmapCache and both share one copy. A bare name gets the suffix the bundle has.
void MainWindow::showBackground(const QString &picture)
{
    const QString path = QStringLiteral(":/Background/") + picture;
    backgroundTile = BackgroundTile(QPixmap(path));
    backgroundSheet =
        QStringLiteral("#MainWindow { background-image: url(") + path + QStringLiteral(");}");
    setStyleSheet(backgroundSheet);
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

namespace {

constexpr QChar breakMark(0x200B);

// Break marks every few letters, never inside a surrogate pair.
QString breakEvery(const QString &run, int letters)
{
    QString marked;
    int count = 0;
    for (int i = 0; i < run.size(); ++i) {
        marked += run.at(i);
        const bool inPair = run.at(i).isHighSurrogate();
        if (++count >= letters && !inPair && i + 1 < run.size()) {
            marked += breakMark;
            count = 0;
        }
    }
    return marked;
}

// A path has no space to wrap at, so a word too wide for a line also breaks after its folder
// separators and, where a part is still too wide, every few letters: no line of the notice runs
// past its right edge. Words that fit are left as they are.
QString wrappable(const QString &text, const QFontMetrics &metrics, int lineWidth)
{
    static const QRegularExpression afterSeparator(QStringLiteral("(?<=[/\\\\])"));
    QStringList words = text.split(' ');
    for (QString &word : words) {
        if (metrics.horizontalAdvance(word) <= lineWidth)
            continue;
        QStringList parts = word.split(afterSeparator, Qt::SkipEmptyParts);
        for (QString &part : parts) {
            if (metrics.horizontalAdvance(part) > lineWidth)
                part = breakEvery(part, 24);
        }
        word = parts.join(breakMark);
    }
    return words.join(' ');
}

// Gives the notice the size its text needs, as wide as a short text or as the screen allows,
// and holds it there: a word-wrapped label left to the layout is squeezed to a line or less as
// soon as the congratulation or the Love picture claims the middle of the window.
void fitNotice(QLabel *notice, const QString &text)
{
    constexpr int widest = 900;
    constexpr int narrowest = 560;
    notice->ensurePolished();
    const QFontMetrics metrics = notice->fontMetrics();
    const int frame = notice->width() - notice->contentsRect().width();
    const QScreen *screen = notice->screen();
    const int screenWidth = screen ? screen->availableGeometry().width() - 40 : widest;
    const int most = qMax(qMin(widest, screenWidth), frame + 1);
    const int oneLine = metrics.horizontalAdvance(text) + frame + 1;
    const int width = qBound(qMin(narrowest, most), oneLine, most);
    notice->setText(wrappable(text, metrics, width - frame));
    notice->setFixedSize(width, notice->heightForWidth(width));
}

} // namespace

// Shown over the top of the game without taking the keyboard or the pointer from the round,
// and written once to standard error for a player who started the game from a terminal.
void MainWindow::showStoreNotice()
{
#ifdef Q_OS_WASM
    const QString text = BrowserStorage::withProblem(scoreStore->notice());
#else
    const QString text = scoreStore->notice();
#endif
    if (!storeNotice && text.isEmpty())
        return;
    if (!storeNotice) {
        storeNotice = new QLabel(ui->centralWidget);
        storeNotice->setObjectName("storeNotice");
        storeNotice->setWordWrap(true);
        storeNotice->setFocusPolicy(Qt::NoFocus);
        storeNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
        storeNotice->setStyleSheet(
            "QLabel { color: white; background-color: rgba(60, 0, 30, 215);"
            " border: 2px solid rgb(255, 16, 120); border-radius: 8px; padding: 10px 16px; }");
        ui->gridLayout->addWidget(storeNotice, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    if (QString(storeNotice->text()).remove(breakMark) != text && !text.isEmpty()) {
        std::fprintf(stderr, "Pellmoor: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    fitNotice(storeNotice, text);
    storeNotice->setVisible(!text.isEmpty());
}
