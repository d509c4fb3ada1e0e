// SPDX-License-Identifier: MIT
// The motion step on its own: no window, only the window size it is given and the
// program-wide pointer, jitter counters and frame rate.
#include "emojisprite.h"
#include "gamestate.h"

#include <QSet>
#include <QtTest>

#include <climits>

namespace {

// Everything outside the emoji that one motion step reads.
struct World
{
    int width = 1920;
    int height = 1080;
    int rate = 60;
    int jitterX = 2;
    int jitterY = 10;
    // Far from every emoji of the table, so that nothing flees unless a row says so.
    int pointerX = 1800;
    int pointerY = 40;

    World pointer(int px, int py) const
    {
        World w = *this;
        w.pointerX = px;
        w.pointerY = py;
        return w;
    }
    World counters(int cx, int cy) const
    {
        World w = *this;
        w.jitterX = cx;
        w.jitterY = cy;
        return w;
    }
    World frameRate(int r) const
    {
        World w = *this;
        w.rate = r;
        return w;
    }
    World size(int w_, int h_) const
    {
        World w = *this;
        w.width = w_;
        w.height = h_;
        return w;
    }
};

// The fields of an emoji that the motion step reads or writes.
struct Sprite
{
    int x = 500;
    int y = 300;
    int dirX = 1;
    int dirY = -1;
    int speed = 2;
    int size = 100;
    int countdown = 15;
    int hitSide = 0;
    int caught = 0;

    Sprite at(int nx, int ny) const
    {
        Sprite s = *this;
        s.x = nx;
        s.y = ny;
        return s;
    }
    Sprite heading(int dx, int dy) const
    {
        Sprite s = *this;
        s.dirX = dx;
        s.dirY = dy;
        return s;
    }
    Sprite withSpeed(int v) const
    {
        Sprite s = *this;
        s.speed = v;
        return s;
    }
    Sprite withSize(int v) const
    {
        Sprite s = *this;
        s.size = v;
        return s;
    }
    Sprite withCountdown(int v) const
    {
        Sprite s = *this;
        s.countdown = v;
        return s;
    }
    Sprite hit() const
    {
        Sprite s = *this;
        s.hitSide = 1;
        return s;
    }
    Sprite isCaught() const
    {
        Sprite s = *this;
        s.caught = 1;
        return s;
    }

    EmojiSprite toEmoji() const
    {
        EmojiSprite e;
        e.x = x;
        e.y = y;
        e.dirX = dirX;
        e.dirY = dirY;
        e.speed = speed;
        e.size = size;
        e.catchCountdown = countdown;
        e.hitSide = hitSide;
        e.caught = caught;
        return e;
    }
};

void apply(const World &w)
{
    pointerX = w.pointerX;
    pointerY = w.pointerY;
    jitterStepX = w.jitterX;
    jitterStepY = w.jitterY;
    currentFrameRate = w.rate;
}

// A fresh record the way the table describes it, stepped once in a window of the given size.
EmojiSprite stepOnce(const Sprite &s, const World &w)
{
    apply(w);
    EmojiSprite e = s.toEmoji();
    e.stepWithin(w.width, w.height);
    return e;
}

// Puts the pointer on the emoji's centre: the emoji flees and, with a jump of at most 24
// pixels on each axis, stays inside its catch circle.
void pointAtCentre(const EmojiSprite &e)
{
    pointerX = e.x + e.size / 2;
    pointerY = e.y + e.size / 2;
}

void pointFarAway()
{
    pointerX = -5000;
    pointerY = -5000;
}

} // namespace

Q_DECLARE_METATYPE(World)
Q_DECLARE_METATYPE(Sprite)

class TestMotion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void step_data();
    void step();

    void catchNeedsSixteenQualifyingSteps();
    void catchCountdownSurvivesInterruption();
    void wideEmojiBouncesAtEveryStep();

    void jitterSequence_data();
    void jitterSequence();
    void jitterTermsBySpeed_data();
    void jitterTermsBySpeed();
};

// Runs before anything here writes the program-wide values.
void TestMotion::initTestCase()
{
    QCOMPARE(pointerX, 0);
    QCOMPARE(pointerY, 0);
    QCOMPARE(jitterStepX, 2);
    QCOMPARE(jitterStepY, 10);
    QCOMPARE(currentFrameRate, 60);
}

void TestMotion::init()
{
    apply(World().pointer(0, 0));
}

void TestMotion::step_data()
{
    QTest::addColumn<World>("world");
    QTest::addColumn<Sprite>("before");
    QTest::addColumn<Sprite>("after");
    QTest::addColumn<int>("jitterXAfter");
    QTest::addColumn<int>("jitterYAfter");

    const World far;
    const Sprite ex; // x 500, y 300, size 100, speed 2, heading right and up

    // The worked example.
    QTest::newRow("example, pointer far") << far << ex << ex.at(504, 295) << 3 << 11;
    QTest::newRow("example, pointer near flees")
        << far.pointer(560, 360) << ex << ex.at(466, 334).heading(-1, 1).withSpeed(4) << 3 << 11;
    QTest::newRow("flee caps the speed at 4")
        << far.pointer(560, 360) << ex.withSpeed(3) << ex.at(466, 334).heading(-1, 1).withSpeed(4)
        << 3 << 11;
    QTest::newRow("speed above 4 is not raised")
        << far.pointer(560, 360)
        << ex.withSpeed(5)
        // jump 30 each way; L 12, jitter 6%6/3 = 0 and 43%6/3 = 0
        << ex.at(458, 342).heading(-1, 1).withSpeed(5) << 3 << 11;

    // Flee test: centre (550, 350), radius half + 50 = 100, boundary included.
    QTest::newRow("squared distance 10000 flees, no speed-up at 60/80")
        << far.pointer(490, 270) << ex << ex.at(483, 316).heading(-1, 1) << 3 << 11;
    QTest::newRow("squared distance 10001 does not flee")
        << far.pointer(450, 349) << ex << ex.at(504, 295) << 3 << 11;
    QTest::newRow("speed-up at |dx| 59, not at |dy| 60")
        << far.pointer(491, 290) << ex << ex.at(474, 326).heading(-1, 1).withSpeed(3) << 3 << 11;

    // Catch circle after the jump to (476, 324): below (50 * 50) / 2 = 1250 only.
    QTest::newRow("catch distance 1250 does not count")
        << far.pointer(501, 349) << ex << ex.at(466, 334).heading(-1, 1).withSpeed(4) << 3 << 11;
    QTest::newRow("catch distance 1249 counts down")
        << far.pointer(494, 359) << ex
        << ex.at(466, 334).heading(-1, 1).withSpeed(4).withCountdown(14) << 3 << 11;
    QTest::newRow("catch distance 1249 at countdown 0 catches")
        << far.pointer(494, 359) << ex.withCountdown(0)
        << ex.at(466, 334).heading(-1, 1).withSpeed(4).withCountdown(0).isCaught() << 3 << 11;

    // Step length speed * 144 / 60, truncated toward zero; jitter 0 except where noted.
    QTest::newRow("speed 1 right/down +2") << far << ex.withSpeed(1).heading(1, 1)
                                           << ex.withSpeed(1).heading(1, 1).at(502, 302) << 3 << 11;
    QTest::newRow("speed 1 left/up -3") << far << ex.withSpeed(1).heading(-1, -1)
                                        << ex.withSpeed(1).heading(-1, -1).at(497, 297) << 3 << 11;
    QTest::newRow("speed 2 right/down +4") << far << ex.withSpeed(2).heading(1, 1)
                                           << ex.withSpeed(2).heading(1, 1).at(504, 304) << 3 << 11;
    QTest::newRow("speed 2 left/up -5") << far << ex.withSpeed(2).heading(-1, -1)
                                        << ex.withSpeed(2).heading(-1, -1).at(495, 295) << 3 << 11;
    // At speed 3 the vertical jitter is always 1: 7.2 + 1 on that axis.
    QTest::newRow("speed 3 right +7, down +8")
        << far << ex.withSpeed(3).heading(1, 1) << ex.withSpeed(3).heading(1, 1).at(507, 308) << 3
        << 11;
    QTest::newRow("speed 3 left -8, up -9")
        << far << ex.withSpeed(3).heading(-1, -1) << ex.withSpeed(3).heading(-1, -1).at(492, 291)
        << 3 << 11;
    // Counters 2 and 1 give raw 6 and 7, both 1 or 2 mod 5: no jitter at speed 4.
    QTest::newRow("speed 4 right/down +9") << far.counters(2, 1) << ex.withSpeed(4).heading(1, 1)
                                           << ex.withSpeed(4).heading(1, 1).at(509, 309) << 3 << 2;
    QTest::newRow("speed 4 left/up -10") << far.counters(2, 1) << ex.withSpeed(4).heading(-1, -1)
                                         << ex.withSpeed(4).heading(-1, -1).at(490, 290) << 3 << 2;
    // Counters 3 and 10 give raw 8 and 43, both 3 mod 5: jitter 1 on each axis.
    QTest::newRow("speed 4 with jitter right/down +10")
        << far.counters(3, 10) << ex.withSpeed(4).heading(1, 1)
        << ex.withSpeed(4).heading(1, 1).at(510, 310) << 4 << 11;

    // Above 144 frames per second a speed-1 step is below one pixel.
    QTest::newRow("150 fps speed 1 right/down stays")
        << far.frameRate(150) << ex.withSpeed(1).heading(1, 1)
        << ex.withSpeed(1).heading(1, 1).at(500, 300) << 3 << 11;
    QTest::newRow("150 fps speed 1 left/up -1")
        << far.frameRate(150) << ex.withSpeed(1).heading(-1, -1)
        << ex.withSpeed(1).heading(-1, -1).at(499, 299) << 3 << 11;

    // Walls of a 1920 x 1080 window for a 100-pixel emoji at speed 1 (L 2.4).
    const Sprite slow = ex.withSpeed(1);
    QTest::newRow("left: -0.4 truncates to 0, no bounce")
        << far << slow.at(2, 300).heading(-1, 1) << slow.at(0, 302).heading(-1, 1) << 3 << 11;
    QTest::newRow("left: -2 bounces to 1")
        << far << slow.at(0, 300).heading(-1, 1) << slow.at(1, 302).heading(1, 1).hit() << 3 << 11;
    QTest::newRow("right: W - size stays")
        << far << slow.at(1818, 300).heading(1, 1) << slow.at(1820, 302).heading(1, 1) << 3 << 11;
    QTest::newRow("right: W - size + 1 bounces to W - size - 1")
        << far << slow.at(1819, 300).heading(1, 1) << slow.at(1819, 302).heading(-1, 1).hit() << 3
        << 11;
    QTest::newRow("top: -0.4 truncates to 0, no bounce")
        << far << slow.at(500, 2).heading(1, -1) << slow.at(502, 0).heading(1, -1) << 3 << 11;
    QTest::newRow("top: -2 bounces to 1, no side hit")
        << far << slow.at(500, 0).heading(1, -1) << slow.at(502, 1).heading(1, 1) << 3 << 11;
    QTest::newRow("bottom: H - size - 40 accepted")
        << far << slow.at(500, 938).heading(1, 1) << slow.at(502, 940).heading(1, 1) << 3 << 11;
    QTest::newRow("bottom: H - size - 39 bounces to H - size - 41")
        << far << slow.at(500, 939).heading(1, 1) << slow.at(502, 939).heading(1, -1) << 3 << 11;
    QTest::newRow("corner: right and bottom at once")
        << far << slow.at(1819, 939).heading(1, 1) << slow.at(1819, 939).heading(-1, -1).hit() << 3
        << 11;

    // The flee turns it towards the right wall, the wall turns it back: dirX as before.
    QTest::newRow("flee then right-wall bounce keeps dirX")
        << far.pointer(1865, 280) << ex.at(1815, 300).heading(-1, -1)
        << ex.at(1819, 326).heading(-1, 1).withSpeed(3).hit() << 3 << 11;

    QTest::newRow("wider than the window ends at x 1")
        << far.size(80, 1080) << slow.at(1, 300).heading(1, 1)
        << slow.at(1, 302).heading(-1, 1).hit() << 3 << 11;

    QTest::newRow("speed 0 rests") << far << ex.withSpeed(0) << ex.withSpeed(0) << 3 << 11;
    // speed + 1 == 0 would divide by zero: no jitter, a negative step, no crash.
    QTest::newRow("speed -1 moves backwards without jitter")
        << far << ex.withSpeed(-1) << ex.withSpeed(-1).at(497, 302) << 3 << 11;

    // Before any pointer move the pointer is the window's top-left corner.
    QTest::newRow("pointer at the origin") << far.pointer(0, 0) << slow.at(10, 10).heading(-1, -1)
                                           << slow.at(18, 18).heading(1, 1) << 3 << 11;

    // Squares of such sizes do not fit in 32 bits: the pointer on the centre must still count
    // as near, inside the catch circle, and the clamps must bring the emoji back to (1, 1).
    const int huge = INT_MAX;
    const int hugeHalf = huge / 2;
    QTest::newRow("huge size, pointer on the centre")
        << far.pointer(hugeHalf, hugeHalf) << ex.at(0, 0).withSize(huge)
        << ex.at(1, 1).withSize(huge).heading(1, -1).withSpeed(4).withCountdown(14).hit() << 3
        << 11;
    QTest::newRow("huge size, pointer at the origin is far")
        << far.pointer(0, 0) << ex.at(0, 0).withSize(huge).heading(1, 1)
        << ex.at(1, 1).withSize(huge).heading(-1, -1).hit() << 3 << 11;
}

void TestMotion::step()
{
    QFETCH(World, world);
    QFETCH(Sprite, before);
    QFETCH(Sprite, after);
    QFETCH(int, jitterXAfter);
    QFETCH(int, jitterYAfter);

    const EmojiSprite e = stepOnce(before, world);

    QCOMPARE(e.x, after.x);
    QCOMPARE(e.y, after.y);
    QCOMPARE(e.dirX, after.dirX);
    QCOMPARE(e.dirY, after.dirY);
    QCOMPARE(e.speed, after.speed);
    QCOMPARE(e.size, after.size);
    QCOMPARE(e.catchCountdown, after.countdown);
    QCOMPARE(e.hitSide, after.hitSide);
    QCOMPARE(e.caught, after.caught);
    QCOMPARE(jitterStepX, jitterXAfter);
    QCOMPARE(jitterStepY, jitterYAfter);
    // The step reads the pointer and never writes it.
    QCOMPARE(pointerX, world.pointerX);
    QCOMPARE(pointerY, world.pointerY);
}

void TestMotion::catchNeedsSixteenQualifyingSteps()
{
    EmojiSprite e = Sprite().at(900, 500).toEmoji();
    for (int stepNo = 1; stepNo <= 16; ++stepNo) {
        pointAtCentre(e);
        e.stepWithin(1920, 1080);
        QCOMPARE(e.caught, stepNo == 16 ? 1 : 0);
        QCOMPARE(e.catchCountdown, qMax(15 - stepNo, 0));
    }
}

void TestMotion::catchCountdownSurvivesInterruption()
{
    EmojiSprite e = Sprite().at(900, 500).toEmoji();
    for (int stepNo = 0; stepNo < 10; ++stepNo) {
        pointAtCentre(e);
        e.stepWithin(1920, 1080);
    }
    QCOMPARE(e.catchCountdown, 5);

    pointFarAway();
    for (int stepNo = 0; stepNo < 20; ++stepNo)
        e.stepWithin(1920, 1080);
    QCOMPARE(e.catchCountdown, 5);
    QCOMPARE(e.caught, 0);

    for (int stepNo = 1; stepNo <= 6; ++stepNo) {
        pointAtCentre(e);
        e.stepWithin(1920, 1080);
        QCOMPARE(e.caught, stepNo == 6 ? 1 : 0);
    }
}

void TestMotion::wideEmojiBouncesAtEveryStep()
{
    pointFarAway();
    EmojiSprite e = Sprite().withSize(2000).at(1, 1).heading(1, 1).toEmoji();
    for (int stepNo = 0; stepNo < 12; ++stepNo) {
        const int dirBefore = e.dirX;
        e.stepWithin(1920, 1080);
        QCOMPARE(e.hitSide, 1);
        QCOMPARE(e.x, 1);
        QCOMPARE(e.dirX, -dirBefore);
    }
}

void TestMotion::jitterSequence_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("lastRaw");

    QTest::newRow("horizontal from 2") << true << 2 << 62 << 126;
    QTest::newRow("vertical from 10") << false << 10 << 141 << 567;
}

// Each counter runs from its start to its last value, resets to 0 and wraps fully once more;
// the raw value is taken before the counter advances.
void TestMotion::jitterSequence()
{
    QFETCH(bool, horizontal);
    QFETCH(int, start);
    QFETCH(int, last);
    QFETCH(int, lastRaw);

    int &counter = horizontal ? jitterStepX : jitterStepY;
    const int otherBefore = horizontal ? jitterStepY : jitterStepX;
    const auto next = [horizontal] { return horizontal ? nextJitterX(1) : nextJitterY(2); };
    const auto raw = [horizontal](int c) { return horizontal ? 2 * (c + 1) : 4 * c + 3; };

    counter = start;
    int c = start;
    for (int lap = 0; lap < 2; ++lap) {
        for (; c <= last; ++c) {
            QCOMPARE(counter, c);
            const int value = next();
            QCOMPARE(value, raw(c));
            if (c == last)
                QCOMPARE(value, lastRaw);
            QCOMPARE(counter, c == last ? 0 : c + 1);
        }
        c = 0;
    }
    QCOMPARE(horizontal ? jitterStepY : jitterStepX, otherBefore);
}

void TestMotion::jitterTermsBySpeed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<QSet<int>>("jitterXSeen");
    QTest::addColumn<QSet<int>>("jitterYSeen");

    QTest::newRow("speed 1") << 1 << QSet<int>{0} << QSet<int>{0};
    QTest::newRow("speed 2") << 2 << QSet<int>{0} << QSet<int>{0};
    QTest::newRow("speed 3") << 3 << QSet<int>{0} << QSet<int>{1};
    QTest::newRow("speed 4") << 4 << QSet<int>{0, 1} << QSet<int>{0, 1};
}

// Over every pair of counter values (63 and 142 are coprime, so 63 * 142 steps meet each
// pair once), the displacement beyond the step length is exactly the jitter term.
void TestMotion::jitterTermsBySpeed()
{
    QFETCH(int, speed);
    QFETCH(QSet<int>, jitterXSeen);
    QFETCH(QSet<int>, jitterYSeen);

    pointFarAway();
    // At 144 frames per second the step length equals the speed, a whole number.
    currentFrameRate = 144;
    jitterStepX = 0;
    jitterStepY = 0;
    QSet<int> seenX;
    QSet<int> seenY;
    for (int stepNo = 0; stepNo < 63 * 142; ++stepNo) {
        EmojiSprite e = Sprite().withSpeed(speed).heading(1, 1).toEmoji();
        e.stepWithin(1920, 1080);
        seenX.insert(e.x - 500 - speed);
        seenY.insert(e.y - 300 - speed);
    }
    QCOMPARE(seenX, jitterXSeen);
    QCOMPARE(seenY, jitterYSeen);
}

QTEST_APPLESS_MAIN(TestMotion)
#include "tst_motion.moc"
