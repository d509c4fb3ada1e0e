// SPDX-License-Identifier: MIT
// One frame of the game loop, driven tick by tick: splitting at the side walls, the maximum
// marker and slowing down, catching, and the Start and Clear commands.
//
// The window is never shown and is resized to 1920 x 1080, so its width() and height() are
// exactly that (a shown, maximised window would take the 800 x 600 offscreen screen). The frame
// timer is stopped: every frame here is an explicit tick.
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "seting_windows.h"
#include "ui_mainwindow.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <cstdlib>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;

void prepare(MainWindow &w)
{
    w.frameTimer->stop();
    w.resize(width, height);
    QCOMPARE(w.width(), width);
    QCOMPARE(w.height(), height);
    // Far from everything: nothing flees unless a test moves the pointer.
    pointerX = -5000;
    pointerY = -5000;
    // At 144 frames per second the step length equals the speed.
    currentFrameRate = 144;
    // With these counters the second motion step of a tick, a freshly split child's first,
    // gets no horizontal jitter at speeds 1 to 4, and vertical jitter only at speed 3.
    jitterStepX = 1;
    jitterStepY = 1;
}

struct Placement
{
    int x;
    int y;
    int dirX;
    int speed;
    int size = 100;
    int countdown = 15;
};

// Adds an emoji through Start and puts it where the test needs it; returns its index.
int addEmoji(MainWindow &w, const Placement &p)
{
    MainWindowProbe::start(w);
    EmojiSprite &e = w.emojis.last();
    e.moveTo(p.x, p.y);
    e.dirX = p.dirX;
    e.dirY = 1;
    e.setSpeed(p.speed);
    e.size = p.size;
    e.catchCountdown = p.countdown;
    return w.emojis.size() - 1;
}

// About to bounce off the right wall at any speed from 1: it ends at W - 101, heading left.
Placement atRightWall(int speed = 1)
{
    return {width - 100, 300, 1, speed};
}

// About to bounce off the left wall: it ends at 1, heading right.
Placement atLeftWall(int speed = 1)
{
    return {0, 300, -1, speed};
}

Placement inTheMiddle(int speed = 1)
{
    return {900, 500, 1, speed};
}

qint64 pictureOf(const EmojiSprite &e)
{
    return e.label->pixmap(Qt::ReturnByValue).cacheKey();
}

// A seed whose first rand() has the given remainder mod 5, that is the random speed of a
// new emoji: 0, 1, 2 give 1; 3 gives 2; 4 gives 3.
unsigned seedWithFirstDrawMod5(int remainder)
{
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        if (std::rand() % 5 == remainder)
            return seed;
    }
}

// The horizontal step of a freshly split emoji in its first tick, with the counters of
// prepare(): no jitter, a step of exactly its speed.
int childXBeforeItsStep(const EmojiSprite &child)
{
    return child.x - child.dirX * child.speed;
}

// Deferred deletions only: runs no timer and no other event.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

Q_DECLARE_METATYPE(Placement)

class TestFrameUpdate : public QObject
{
    Q_OBJECT

private slots:
    void splitPlacement_data();
    void splitPlacement();
    void splitSpeed_data();
    void splitSpeed();
    void splitSize_data();
    void splitSize();

    void maximumMarker_data();
    void maximumMarker();
    void maximumMarkedOnlyAtSideBounce();
    void wideEmojiSplitsAtEveryTick();
    void wideEmojiSlowsDownToMinSpeed();

    void oneCatchPerTick();

    void start_data();
    void start();
    void startAfterMaximumNeverSplits();

    void clear_data();
    void clear();
};

void TestFrameUpdate::splitPlacement_data()
{
    QTest::addColumn<Placement>("parent");
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<int>("parentX");
    QTest::addColumn<int>("dirAfter");
    QTest::addColumn<int>("childX");

    QTest::newRow("right wall, maxSize 100")
        << atRightWall() << 100 << width - 101 << -1 << width - 153;
    QTest::newRow("right wall, maxSize 101")
        << atRightWall() << 101 << width - 101 << -1 << width - 153;
    QTest::newRow("right wall, maxSize 0")
        << atRightWall() << 0 << width - 101 << -1 << width - 153;
    QTest::newRow("left wall, maxSize 100") << atLeftWall() << 100 << 1 << 1 << 53;
}

// The child is appended and makes its own first motion step in the same tick; its position
// before that step is read back from its speed (no jitter, a step of exactly the speed).
void TestFrameUpdate::splitPlacement()
{
    QFETCH(Placement, parent);
    QFETCH(int, maxSize);
    QFETCH(int, parentX);
    QFETCH(int, dirAfter);
    QFETCH(int, childX);

    MainWindow w;
    prepare(w);
    w.maxSize = maxSize;
    addEmoji(w, parent);
    // Neither picture, so that the tick must choose one.
    w.emojis[0].label->setPixmap(QPixmap());
    const int jitterXBefore = jitterStepX;

    MainWindowProbe::tick(w);

    QCOMPARE(w.emojis.size(), 2);
    const EmojiSprite &p = w.emojis[0];
    const EmojiSprite &n = w.emojis[1];
    QCOMPARE(p.x, parentX);
    QCOMPARE(p.dirX, dirAfter);
    QCOMPARE(p.hitSide, 1);
    QCOMPARE(pictureOf(p), dirAfter == 1 ? w.spriteMirrored.cacheKey() : w.spritePlain.cacheKey());

    // Both stepped in this tick.
    QCOMPARE(jitterStepX, jitterXBefore + 2);
    QCOMPARE(n.dirX, dirAfter);
    QCOMPARE(n.dirY, 1);
    QCOMPARE(n.size, 100);
    QCOMPARE(n.hitSide, 0);
    QCOMPARE(childXBeforeItsStep(n), childX);
    // At P's height, then one step down: the vertical jitter is 1 at speed 3 only.
    QCOMPARE(n.y, p.y + n.speed + (n.speed == 3 ? 1 : 0));
    QCOMPARE(n.catchCountdown, 15);
    QCOMPARE(n.caught, 0);

    // Its own picture is the plain one whatever its direction, and the geometry pass placed it.
    QVERIFY(n.label != p.label);
    QCOMPARE(n.label->parentWidget(), &w);
    QCOMPARE(pictureOf(n), w.spritePlain.cacheKey());
    QVERIFY(n.label->hasScaledContents());
    QVERIFY(n.label->hasMouseTracking());
    QVERIFY(!n.label->isHidden());
    QCOMPARE(n.label->geometry(), QRect(n.x, n.y, 100, 100));
    QCOMPARE(p.label->geometry(), QRect(p.x, p.y, 100, 100));
}

void TestFrameUpdate::splitSpeed_data()
{
    QTest::addColumn<int>("parentSpeed");
    QTest::addColumn<int>("drawMod5");
    QTest::addColumn<int>("childSpeed");
    QTest::addColumn<int>("parentSpeedAfter");

    QTest::newRow("1, random 1: equal, child 2") << 1 << 0 << 2 << 1;
    QTest::newRow("1, random 2: child keeps 2") << 1 << 3 << 2 << 1;
    QTest::newRow("2, random 2: equal, child 3") << 2 << 3 << 3 << 2;
    QTest::newRow("2, random 3: child keeps 3") << 2 << 4 << 3 << 2;
    QTest::newRow("2, random 1: child keeps 1") << 2 << 1 << 1 << 2;
    QTest::newRow("3, random 3: equal, child 4") << 3 << 4 << 4 << 3;
    QTest::newRow("4, random 3: parent slows to 3") << 4 << 4 << 3 << 3;
    QTest::newRow("4, random 1: parent slows to 3") << 4 << 2 << 1 << 3;
    QTest::newRow("5, random 2: parent slows to 4") << 5 << 3 << 2 << 4;
}

void TestFrameUpdate::splitSpeed()
{
    QFETCH(int, parentSpeed);
    QFETCH(int, drawMod5);
    QFETCH(int, childSpeed);
    QFETCH(int, parentSpeedAfter);

    MainWindow w;
    prepare(w);
    w.maxSize = 100;
    addEmoji(w, atRightWall(parentSpeed));

    std::srand(seedWithFirstDrawMod5(drawMod5));
    MainWindowProbe::tick(w);

    QCOMPARE(w.emojis.size(), 2);
    QCOMPARE(w.emojis[1].speed, childSpeed);
    QCOMPARE(w.emojis[0].speed, parentSpeedAfter);
}

void TestFrameUpdate::splitSize_data()
{
    QTest::addColumn<int>("maxSize");

    QTest::newRow("101: always 100") << 101;
    QTest::newRow("103") << 103;
    QTest::newRow("150") << 150;
}

// The split draws rand() once for the speed and, only when maxSize > 100, once more for the
// size; the offset from the parent is size / 2 + 2.
void TestFrameUpdate::splitSize()
{
    QFETCH(int, maxSize);

    MainWindow w;
    prepare(w);
    w.maxSize = maxSize;
    QSet<int> sizes;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        MainWindowProbe::clear(w);
        runDeferredDeletes();
        addEmoji(w, atRightWall());
        jitterStepX = 1;
        jitterStepY = 1;

        std::srand(seed);
        std::rand();
        const int sizeDraw = std::rand();
        const int drawAfterSplit = std::rand();
        std::srand(seed);
        MainWindowProbe::tick(w);

        QCOMPARE(w.emojis.size(), 2);
        const EmojiSprite &n = w.emojis[1];
        QCOMPARE(n.size, sizeDraw % (maxSize - 100) + 100);
        QCOMPARE(childXBeforeItsStep(n), width - 101 - (n.size / 2 + 2));
        QCOMPARE(n.label->geometry(), QRect(n.x, n.y, n.size, n.size));
        QCOMPARE(std::rand(), drawAfterSplit);
        sizes.insert(n.size);
    }
    // In a narrow range both ends occur.
    if (maxSize <= 103) {
        QVERIFY(sizes.contains(100));
        QVERIFY(sizes.contains(maxSize - 1));
    }
}

void TestFrameUpdate::maximumMarker_data()
{
    QTest::addColumn<int>("maxNum");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("minSpeed");
    QTest::addColumn<int>("maxNumAfter");
    QTest::addColumn<int>("speedAfter");
    QTest::addColumn<int>("countAfter");

    QTest::newRow("maxNum 1: marks, slows") << 1 << 1 << 3 << 2 << -1 << 2 << 1;
    QTest::newRow("maxNum 0: marks, slows") << 0 << 1 << 3 << 2 << -1 << 2 << 1;
    QTest::newRow("already marked: slows again") << -1 << 1 << 4 << 2 << -1 << 3 << 1;
    QTest::newRow("at minSpeed: stays") << 1 << 1 << 2 << 2 << -1 << 2 << 1;
    QTest::newRow("below minSpeed: stays") << 1 << 1 << 1 << 2 << -1 << 1 << 1;
    QTest::newRow("minSpeed 0: down to 0") << 1 << 1 << 1 << 0 << -1 << 0 << 1;
    QTest::newRow("count at maxNum: marks") << 3 << 3 << 3 << 0 << -1 << 2 << 3;
    QTest::newRow("count below maxNum: splits") << 3 << 2 << 3 << 0 << 3 << 3 << 3;
}

// The emoji at index 0 bounces off the right wall; any others rest in the middle.
void TestFrameUpdate::maximumMarker()
{
    QFETCH(int, maxNum);
    QFETCH(int, count);
    QFETCH(int, speed);
    QFETCH(int, minSpeed);
    QFETCH(int, maxNumAfter);
    QFETCH(int, speedAfter);
    QFETCH(int, countAfter);

    MainWindow w;
    prepare(w);
    w.maxNum = maxNum;
    w.minSpeed = minSpeed;
    w.maxSize = 100;
    addEmoji(w, atRightWall(speed));
    for (int i = 1; i < count; ++i)
        addEmoji(w, inTheMiddle());

    MainWindowProbe::tick(w);

    QCOMPARE(w.emojis[0].hitSide, 1);
    QCOMPARE(w.maxNum, maxNumAfter);
    QCOMPARE(w.emojis[0].speed, speedAfter);
    QCOMPARE(w.emojis.size(), countAfter);
    // The picture still turns with the bounce.
    QCOMPARE(pictureOf(w.emojis[0]), w.spritePlain.cacheKey());
}

// A full list without a side bounce is no maximum yet; a catch brings the count below it and
// the next side bounce splits again.
void TestFrameUpdate::maximumMarkedOnlyAtSideBounce()
{
    MainWindow w;
    prepare(w);
    w.maxNum = 2;
    w.maxSize = 100;
    addEmoji(w, inTheMiddle());
    addEmoji(w, {300, 300, 1, 1, 100, 0});

    MainWindowProbe::tick(w);
    QCOMPARE(w.maxNum, 2);
    QCOMPARE(w.emojis.size(), 2);

    // Catch the second one.
    pointerX = w.emojis[1].x + 50;
    pointerY = w.emojis[1].y + 50;
    MainWindowProbe::tick(w);
    QCOMPARE(w.emojis.size(), 1);
    QCOMPARE(w.maxNum, 2);

    pointerX = -5000;
    pointerY = -5000;
    const Placement wall = atRightWall();
    w.emojis[0].moveTo(wall.x, wall.y);
    w.emojis[0].dirX = 1;
    MainWindowProbe::tick(w);
    QCOMPARE(w.emojis.size(), 2);
    QCOMPARE(w.maxNum, 2);
}

// Wider than the window, it bounces sideways at every tick and splits each time while the
// count is below maxNum; splitting never takes the list past maxNum.
void TestFrameUpdate::wideEmojiSplitsAtEveryTick()
{
    MainWindow w;
    prepare(w);
    w.maxNum = 6;
    w.maxSize = 100;
    addEmoji(w, {1, 1, 1, 3, 2000});

    // A child split off at the left wall bounces at once too and may mark the maximum in the
    // same tick; either way the list grows at every tick until the maximum is marked.
    for (int ticks = 1; w.maxNum != -1; ++ticks) {
        QVERIFY2(ticks <= 6, "the maximum was never marked");
        const int before = w.emojis.size();
        MainWindowProbe::tick(w);
        QCOMPARE(w.emojis[0].hitSide, 1);
        QCOMPARE(w.emojis[0].x, 1);
        if (before < 6)
            QVERIFY(w.emojis.size() > before);
        QVERIFY(w.emojis.size() <= 6);
    }
    QCOMPARE(w.emojis.size(), 6);

    MainWindowProbe::tick(w);
    QCOMPARE(w.emojis.size(), 6);
}

void TestFrameUpdate::wideEmojiSlowsDownToMinSpeed()
{
    MainWindow w;
    prepare(w);
    w.maxNum = 1;
    w.minSpeed = 1;
    addEmoji(w, {1, 1, 1, 4, 2000});

    const int expected[] = {3, 2, 1, 1, 1};
    for (const int speed : expected) {
        MainWindowProbe::tick(w);
        QCOMPARE(w.emojis.size(), 1);
        QCOMPARE(w.emojis[0].hitSide, 1);
        QCOMPARE(w.maxNum, -1);
        QCOMPARE(w.emojis[0].speed, speed);
    }
}

// A, B, C and D, all but A in reach of the pointer: B is caught, A has moved, C and D are
// neither moved nor caught although they would have been, yet the geometry pass places them.
// One more goes at each of the next ticks.
void TestFrameUpdate::oneCatchPerTick()
{
    MainWindow w;
    prepare(w);
    addEmoji(w, {300, 300, 1, 1});
    QVector<QPointer<QLabel>> catchable;
    for (int i = 0; i < 3; ++i) {
        addEmoji(w, {900, 500, 1, 1, 100, 0});
        catchable.append(w.emojis.last().label);
        catchable.last()->setGeometry(0, 0, 1, 1);
    }
    QLabel *const labelA = w.emojis[0].label;
    pointerX = 950;
    pointerY = 550;
    const int jitterXBefore = jitterStepX;

    MainWindowProbe::tick(w);

    QCOMPARE(w.emojis.size(), 3);
    QCOMPARE(jitterStepX, jitterXBefore + 2);
    QCOMPARE(w.emojis[0].label, labelA);
    QCOMPARE(w.emojis[0].x, 301);
    QCOMPARE(labelA->geometry(), QRect(301, w.emojis[0].y, 100, 100));
    for (int i = 1; i < 3; ++i) {
        const EmojiSprite &e = w.emojis[i];
        QCOMPARE(e.label, catchable[i].data());
        QCOMPARE(e.x, 900);
        QCOMPARE(e.y, 500);
        QCOMPARE(e.caught, 0);
        QCOMPARE(e.label->geometry(), QRect(900, 500, 100, 100));
    }

    // The caught one's label goes with deferred deletion.
    QVERIFY(!catchable[0].isNull());
    runDeferredDeletes();
    QVERIFY(catchable[0].isNull());
    QVERIFY(!catchable[1].isNull());

    MainWindowProbe::tick(w);
    QCOMPARE(w.emojis.size(), 2);
    QCOMPARE(w.emojis[0].label, labelA);
    QCOMPARE(w.emojis[1].label, catchable[2].data());
    runDeferredDeletes();
    QVERIFY(catchable[1].isNull());
    QVERIFY(!catchable[2].isNull());
}

void TestFrameUpdate::start_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("maxNum");

    QTest::newRow("idle") << 0 << 21;
    QTest::newRow("growing") << 2 << 21;
    QTest::newRow("maximum reached") << 2 << -1;
    QTest::newRow("beyond maxNum") << 3 << 2;
}

void TestFrameUpdate::start()
{
    QFETCH(int, existing);
    QFETCH(int, maxNum);

    MainWindow w;
    prepare(w);
    QVERIFY(!w.ui->actionNew_Achieve->isEnabled());
    for (int i = 0; i < existing; ++i)
        addEmoji(w, inTheMiddle());
    w.maxNum = maxNum;
    w.ui->actionNew_Achieve->setEnabled(false);

    std::srand(11);
    std::rand();
    const int secondDraw = std::rand();
    std::srand(11);
    MainWindowProbe::start(w);
    QCOMPARE(std::rand(), secondDraw);

    QCOMPARE(w.emojis.size(), existing + 1);
    QCOMPARE(w.maxNum, maxNum);
    QVERIFY(w.ui->actionNew_Achieve->isEnabled());
    const EmojiSprite &e = w.emojis.last();
    QCOMPARE(e.owner, &w);
    QCOMPARE(e.x, width / 2);
    QCOMPARE(e.y, height / 2);
    QCOMPARE(e.dirX, 1);
    QCOMPARE(e.dirY, 1);
    QCOMPARE(e.speed, 3);
    QCOMPARE(e.size, 100);
    QCOMPARE(e.catchCountdown, 15);
    QCOMPARE(e.caught, 0);
    QCOMPARE(e.hitSide, 0);
    QCOMPARE(e.label->parentWidget(), &w);
    QCOMPARE(pictureOf(e), w.spriteMirrored.cacheKey());
    QVERIFY(e.label->hasMouseTracking());
    QVERIFY(e.label->hasScaledContents());
    QVERIFY(!e.label->isHidden());
    for (int i = 0; i < existing; ++i)
        QVERIFY(w.emojis[i].label != e.label);
}

void TestFrameUpdate::startAfterMaximumNeverSplits()
{
    MainWindow w;
    prepare(w);
    w.maxNum = -1;
    w.minSpeed = 0;
    MainWindowProbe::start(w);
    const Placement wall = atRightWall();
    w.emojis[0].moveTo(wall.x, wall.y);

    MainWindowProbe::tick(w);
    QCOMPARE(w.emojis[0].hitSide, 1);
    QCOMPARE(w.emojis.size(), 1);
    QCOMPARE(w.maxNum, -1);
    QCOMPARE(w.emojis[0].speed, 2);
}

void TestFrameUpdate::clear_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxNum");

    QTest::newRow("idle") << 0 << 21;
    QTest::newRow("growing") << 3 << 21;
    QTest::newRow("maximum reached") << 3 << -1;
}

// Clear empties the list and changes nothing else; the labels go with deferred deletion.
// What the next tick does after a reached maximum is the round's end, tested with the round.
void TestFrameUpdate::clear()
{
    QFETCH(int, count);
    QFETCH(int, maxNum);

    MainWindow w;
    prepare(w);
    QVector<QPointer<QLabel>> labels;
    for (int i = 0; i < count; ++i) {
        addEmoji(w, inTheMiddle());
        labels.append(w.emojis.last().label);
    }
    MainWindowProbe::newAchieve(w);
    const QPointer<QLabel> auxiliary = w.auxiliaryLabel;
    w.maxNum = maxNum;
    w.loveTotal = 37;
    const bool newAchieveEnabled = w.ui->actionNew_Achieve->isEnabled();

    MainWindowProbe::clear(w);

    QVERIFY(w.emojis.isEmpty());
    QCOMPARE(w.maxNum, maxNum);
    QCOMPARE(w.loveTotal, 37);
    QCOMPARE(w.ui->actionNew_Achieve->isEnabled(), newAchieveEnabled);
    QCOMPARE(w.auxiliaryLabel, auxiliary.data());
    QVERIFY(!auxiliary->isHidden());
    for (const QPointer<QLabel> &label : qAsConst(labels))
        QVERIFY(!label.isNull());
    runDeferredDeletes();
    for (const QPointer<QLabel> &label : qAsConst(labels))
        QVERIFY(label.isNull());
    QVERIFY(!auxiliary.isNull());

    if (maxNum != -1) {
        // No round end follows: the next tick leaves everything as it is.
        MainWindowProbe::tick(w);
        QCOMPARE(w.maxNum, maxNum);
        QCOMPARE(w.loveTotal, 37);
        QVERIFY(!w.ui->widget->isVisibleTo(&w));
        // The next Start begins a round with the same maximum.
        MainWindowProbe::start(w);
        QCOMPARE(w.emojis.size(), 1);
        QCOMPARE(w.maxNum, maxNum);
    }
}

QTEST_MAIN(TestFrameUpdate)
#include "tst_frameupdate.moc"
