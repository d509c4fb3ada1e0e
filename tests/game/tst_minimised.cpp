// SPDX-License-Identifier: MIT
// A game nobody can see: the model goes on frame for frame as if the window were visible, but
// its labels are placed only once the window is seen again, and the frames due run together a
// few times a second.
//
// The window is never shown and is resized to 1920 x 1080; minimising it only changes its
// state, which is what the game follows.
#include "framepacer.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "seting_windows.h"
#include "testtime.h"
#include "ui_mainwindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <cstdlib>

namespace {

void prepare(MainWindow &w, int frameRate)
{
    w.frameTimer->stop();
    w.resize(1920, 1080);
    pointerX = -5000;
    pointerY = -5000;
    currentFrameRate = frameRate;
    jitterStepX = 2;
    jitterStepY = 10;
    // The offscreen platform answers the constructor's maximising with a state change of its
    // own, delivered with later events; taken now, it cannot undo a minimising in mid-test.
    QCoreApplication::processEvents();
}

// Changes the window's state and takes the platform's answer at once, as a window manager's
// would come before the next frame.
void setState(MainWindow &w, Qt::WindowStates state)
{
    w.setWindowState(state);
    QCoreApplication::processEvents();
}

// Everything a frame can change, labels included, with each label's picture as its orientation.
struct Snapshot
{
    QVector<QVector<int>> emojis;
    QVector<QRect> labels;
    int maxNum = 0;
    int jitterX = 0;
    int jitterY = 0;
    int loveGained = 0;
    // The labels of the emojis there before the middle stretch stayed where they were.
    bool labelsHeld = false;

    bool operator==(const Snapshot &o) const
    {
        return emojis == o.emojis && labels == o.labels && maxNum == o.maxNum &&
               jitterX == o.jitterX && jitterY == o.jitterY && loveGained == o.loveGained;
    }
};

Snapshot snapshot(const MainWindow &w, int loveBefore)
{
    Snapshot s;
    for (const EmojiSprite &e : w.emojis) {
        const qint64 picture = e.label->pixmap(Qt::ReturnByValue).cacheKey();
        s.emojis.append({e.x, e.y, e.dirX, e.dirY, e.speed, e.size, e.catchCountdown, e.caught,
                         e.hitSide, picture == w.spriteMirrored.cacheKey() ? 1 : 0});
        s.labels.append(e.label->geometry());
    }
    s.maxNum = w.maxNum;
    s.jitterX = jitterStepX;
    s.jitterY = jitterStepY;
    s.loveGained = w.loveTotal - loveBefore;
    return s;
}

QVector<QRect> labelPlaces(const MainWindow &w)
{
    QVector<QRect> places;
    for (const EmojiSprite &e : w.emojis)
        places.append(e.label->geometry());
    return places;
}

struct Script
{
    int maxNum;
    int maxSize;
    int before;
    int minimised;
    int after;
    // Frames of the minimised stretch after which Clear and then Start come, or -1.
    int clearAt;
    int startAt;
};

} // namespace

Q_DECLARE_METATYPE(Script)

namespace {

// Plays the script from the same seed, the middle stretch visible or minimised.
Snapshot play(const Script &script, bool minimise)
{
    std::srand(20240611);
    MainWindow w;
    prepare(w, 60);
    // Frames fall due by the clock only every 2^30 ms here: the test's own frames are all
    // there are.
    w.framePeriod = 1 << 30;
    w.maxNum = script.maxNum;
    w.settingsWindow->maxNum = script.maxNum;
    w.maxSize = script.maxSize;
    const int loveBefore = w.loveTotal;

    MainWindowProbe::start(w);
    for (int f = 0; f < script.before; ++f)
        MainWindowProbe::tick(w);
    if (minimise)
        setState(w, Qt::WindowMinimized);
    const QVector<QRect> placesBefore = labelPlaces(w);
    for (int f = 0; f < script.minimised; ++f) {
        if (f == script.clearAt)
            MainWindowProbe::clear(w);
        if (f == script.startAt)
            MainWindowProbe::start(w);
        if (minimise)
            MainWindowProbe::unseenFrames(w, 1);
        else
            MainWindowProbe::tick(w);
    }
    // Nothing was placed while minimised.
    const bool held = labelPlaces(w).mid(0, placesBefore.size()) == placesBefore;
    if (minimise)
        setState(w, Qt::WindowNoState);
    for (int f = 0; f < script.after; ++f)
        MainWindowProbe::tick(w);
    Snapshot result = snapshot(w, loveBefore);
    result.labelsHeld = held;
    return result;
}

} // namespace

class TestMinimised : public QObject
{
    Q_OBJECT

private slots:
    void modelGoesOnAsVisible_data();
    void modelGoesOnAsVisible();
    void dueFramesFollowTheClock();
    void roundEndsWhileMinimised();
    void restoredDuringTheRoundEnd();
    void minimisedDuringTheRoundEnd();
};

void TestMinimised::modelGoesOnAsVisible_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("roundEnds");

    // Long enough to reach the maximum count with the rand() of any C library.
    QTest::newRow("splits and slow-downs") << Script{21, 300, 10, 2500, 0, -1, -1} << false;
    QTest::newRow("minimised from the start") << Script{21, 100, 0, 2500, 3, -1, -1} << false;
    QTest::newRow("restored for the last frames") << Script{8, 600, 40, 500, 25, -1, -1} << false;
    // Clear after the maximum was reached: the next frame ends the round, then Start begins
    // a new one, all while minimised.
    QTest::newRow("round end") << Script{3, 100, 10, 1500, 5, 1200, 1300} << true;
}

void TestMinimised::modelGoesOnAsVisible()
{
    QFETCH(Script, script);
    QFETCH(bool, roundEnds);

    const Snapshot visible = play(script, false);
    // The script reaches what it is meant to test.
    if (roundEnds) {
        QCOMPARE(visible.loveGained, script.maxNum);
    } else {
        QCOMPARE(visible.emojis.size(), script.maxNum);
        QCOMPARE(visible.maxNum, MainWindow::maximumReached);
    }
    const Snapshot minimised = play(script, true);
    if (script.clearAt < 0) {
        QVERIFY(!visible.labelsHeld);
        QVERIFY(minimised.labelsHeld);
    }
    QCOMPARE(minimised.emojis.size(), visible.emojis.size());
    for (int i = 0; i < visible.emojis.size(); ++i) {
        QCOMPARE(minimised.emojis[i], visible.emojis[i]);
        QCOMPARE(minimised.labels[i], visible.labels[i]);
    }
    QVERIFY(minimised == visible);
}

// With the frame timer running, the frames run while minimised are the frames due in that
// wall time at the frame period; the timer wakes a few times a second meanwhile.
void TestMinimised::dueFramesFollowTheClock()
{
    MainWindow w;
    prepare(w, 144);
    MainWindowProbe::start(w);
    EmojiSprite &e = w.emojis.last();
    // At 144 frames per second speed 1 moves one pixel a frame on each axis, without jitter.
    e.moveTo(100, 100);
    e.setSpeed(1);
    w.frameTimer->start(w.framePeriod);
    QTest::qWait(100);

    QElapsedTimer outer;
    outer.start();
    const int x0 = w.emojis.last().x;
    setState(w, Qt::WindowMinimized);
    QElapsedTimer inner;
    inner.start();
    const QRect placed = w.emojis.last().label->geometry();
    QCOMPARE(w.frameTimer->interval(), FramePacer::wakePeriodMs);
    QTRY_VERIFY(w.emojis.last().x > x0);
    QTest::qWait(300);
    QCOMPARE(w.emojis.last().label->geometry(), placed);
    const qint64 innerMs = inner.elapsed();
    setState(w, Qt::WindowNoState);
    const qint64 outerMs = outer.elapsed();

    const EmojiSprite &moved = w.emojis.last();
    const int frames = moved.x - x0;
    QVERIFY2(frames >= innerMs / w.framePeriod - 1 && frames <= outerMs / w.framePeriod + 1,
             qPrintable(
                 QStringLiteral("%1 frames in %2 to %3 ms").arg(frames).arg(innerMs).arg(outerMs)));
    QCOMPARE(moved.label->geometry(), QRect(moved.x, moved.y, moved.size, moved.size));
    QCOMPARE(w.frameTimer->interval(), w.framePeriod);
}

// The round end comes on schedule while minimised, and frames go on after it.
void TestMinimised::roundEndsWhileMinimised()
{
    MainWindow w;
    prepare(w, 60);
    const int loveBefore = w.loveTotal;
    w.maxNum = MainWindow::maximumReached;
    w.frameTimer->start(w.framePeriod);
    setState(w, Qt::WindowMinimized);
    QTRY_COMPARE_WITH_TIMEOUT(w.loveTotal, loveBefore + w.settingsWindow->maxNum, scaledMs(10000));
    QTRY_VERIFY_WITH_TIMEOUT(w.ui->widget->isHidden(), scaledMs(10000));
    QCOMPARE(w.maxNum, w.settingsWindow->maxNum);

    MainWindowProbe::start(w);
    const int x0 = w.emojis.last().x;
    QTRY_VERIFY(w.emojis.last().x != x0);
    QCOMPARE(w.frameTimer->interval(), FramePacer::wakePeriodMs);
}

// Restored in the middle of a round end that began while minimised, the game stands still
// until the round end is over, as a visible one does: the frames due are not run inside it.
void TestMinimised::restoredDuringTheRoundEnd()
{
    MainWindow w;
    prepare(w, 60);
    w.maxNum = MainWindow::maximumReached;
    int startedAt = 0;
    int seenAt = -1;
    // The congratulation's container of a window never shown gets no show event: polled, also
    // inside the round end's waits.
    QTimer poll;
    poll.callOnTimeout([&] {
        if (w.ui->widget->isHidden())
            return;
        poll.stop();
        QTimer::singleShot(400, &w, [&] {
            MainWindowProbe::start(w);
            startedAt = w.emojis.last().x;
            setState(w, Qt::WindowNoState);
        });
        QTimer::singleShot(1500, &w, [&] { seenAt = w.emojis.isEmpty() ? -2 : w.emojis.last().x; });
    });
    poll.start(10);
    w.frameTimer->start(w.framePeriod);
    setState(w, Qt::WindowMinimized);
    QTRY_VERIFY_WITH_TIMEOUT(seenAt != -1, scaledMs(10000));
    QCOMPARE(seenAt, startedAt);
    QTRY_VERIFY_WITH_TIMEOUT(w.ui->widget->isHidden(), scaledMs(10000));
    QTRY_VERIFY(w.emojis.last().x != startedAt);
    QTRY_COMPARE(w.frameTimer->interval(), w.framePeriod);
    const EmojiSprite &e = w.emojis.last();
    QTRY_COMPARE(e.label->geometry(), QRect(e.x, e.y, e.size, e.size));
}

// Started and minimised during a visible round end, a new emoji stands still for the rest of
// the wait as in a visible window: the frames after the round end fall due from its end.
void TestMinimised::minimisedDuringTheRoundEnd()
{
    MainWindow w;
    prepare(w, 144);
    w.maxNum = MainWindow::maximumReached;
    QElapsedTimer clock;
    clock.start();
    qint64 lastShownMs = -1;
    qint64 hiddenMs = -1;
    bool started = false;
    // The container of a window never shown gets no show event: polled, also inside the waits.
    QTimer poll;
    poll.callOnTimeout([&] {
        if (!w.ui->widget->isHidden()) {
            lastShownMs = clock.elapsed();
            if (!started) {
                started = true;
                MainWindowProbe::start(w);
                EmojiSprite &e = w.emojis.last();
                // At 144 frames per second speed 1 moves one pixel a frame, without jitter.
                e.moveTo(100, 100);
                e.setSpeed(1);
                setState(w, Qt::WindowMinimized);
            }
        } else if (started && hiddenMs < 0) {
            hiddenMs = clock.elapsed();
        }
    });
    poll.start(5);
    w.frameTimer->start(w.framePeriod);
    QTRY_VERIFY_WITH_TIMEOUT(hiddenMs >= 0, scaledMs(10000));
    poll.stop();
    QTest::qWait(600);
    setState(w, Qt::WindowNoState);
    const qint64 restoredMs = clock.elapsed();

    const int frames = w.emojis.last().x - 100;
    const qint64 longest = (restoredMs - lastShownMs) / w.framePeriod + 1;
    const qint64 shortest = (restoredMs - hiddenMs) / w.framePeriod - 1;
    QVERIFY2(frames >= shortest && frames <= longest,
             qPrintable(
                 QStringLiteral("%1 frames, %2 to %3 due").arg(frames).arg(shortest).arg(longest)));
}

QTEST_MAIN(TestMinimised)
#include "tst_minimised.moc"
