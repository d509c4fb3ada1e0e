// SPDX-License-Identifier: MIT
#include "frameintervals.h"

#include "benchsupport.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "referenceview.h"
#include "sizedreferenceview.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace bench {

namespace {

// The game's default frame period, and the period of the references' frame timers.
constexpr int periodMs = 16;
constexpr int emojiSize = 100;
constexpr int largeSize = 900;
constexpr int skinPressMs = 500;
// Fast enough to turn at a wall every two seconds or so.
constexpr int largeSpeed = 3;

IntervalSide sideOf(const FrameLog &log)
{
    return {Distribution::of(log.intervalsMs()), Distribution::of(log.costsMs()),
            Distribution::of(log.cpuCostsMs()), log.missedFrames(periodMs)};
}

void append(FrameLog &into, const FrameLog &more)
{
    into.frames.insert(into.frames.end(), more.frames.cbegin(), more.frames.cend());
}

// A pointer sweeping over the window, as a player's hand does while the emojis split.
QPoint sweep(qint64 ms)
{
    const double t = double(ms) / 1000;
    return {int(screenWidth * (0.5 + 0.45 * std::sin(t * 1.3))),
            int(screenHeight * (0.5 + 0.4 * std::sin(t * 1.9)))};
}

// Moves the real pointer, so that the X server sends the motion as it does for a hand.
class PointerScript : public QObject
{
public:
    explicit PointerScript(std::function<QPoint()> where) : where(std::move(where))
    {
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, [this] { QCursor::setPos(this->where()); });
        timer.start(8);
    }

private:
    std::function<QPoint()> where;
    QTimer timer;
};

// Calls back when a widget is shown or hidden.
class ShowWatch : public QObject
{
public:
    ShowWatch(QWidget &widget, std::function<void(bool)> shown) : shown(std::move(shown))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            shown(event->type() == QEvent::Show);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> shown;
};

struct Placement
{
    QPoint topLeft;
    int dirX, dirY, speed;
};

// The same spread for game and reference; half of them head right.
std::vector<Placement> spread(int count, int size)
{
    std::srand(2026 + count + size);
    std::vector<Placement> places;
    for (int i = 0; i < count; ++i) {
        Placement p{};
        p.topLeft = {1 + std::rand() % std::max(1, screenWidth - size - 2),
                     1 + std::rand() % std::max(1, screenHeight - size - 42)};
        p.dirX = i % 2 ? 1 : -1;
        p.dirY = std::rand() % 2 ? 1 : -1;
        p.speed = 1 + std::rand() % 3;
        places.push_back(p);
    }
    return places;
}

// The game's step length at 60 frames per second, truncated, as a reference's velocity.
QPoint velocityOf(const Placement &p)
{
    const int length = p.speed * 144 / 60;
    return {p.dirX * length, p.dirY * length};
}

// Away from every emoji: the real pointer in a corner, the game's far outside.
void parkPointer()
{
    QCursor::setPos(screenWidth - 1, 0);
    runEventLoop(100);
    pointerX = -100000;
    pointerY = -100000;
}

void showWindow(QWidget &window)
{
    coverScreen(window);
    window.show();
    waitExposed(window);
    runEventLoop(300);
}

// The maximum reached, so that side bounces turn emojis without splitting; each faces its way.
void placeEmojis(MainWindow &window, int count, int size)
{
    window.maxNum = MainWindow::maximumReached;
    for (const Placement &p : spread(count, size)) {
        MainWindowProbe::start(window);
        EmojiSprite &e = window.emojis.last();
        e.size = size;
        e.moveTo(p.topLeft.x(), p.topLeft.y());
        e.dirX = p.dirX;
        e.dirY = p.dirY;
        e.setSpeed(p.speed);
        e.label->setPixmap(e.dirX == 1 ? window.spriteMirrored : window.spritePlain);
    }
}

FrameLog record(QTimer &timer, QWidget &window, int ms,
                const std::function<void(FrameRecorder &)> &during = {})
{
    FrameRecorder recorder(timer, window);
    if (during)
        during(recorder);
    runEventLoop(ms);
    return recorder.finish();
}

// The painter with sprites of the emoji size moved by a timer of the game's period; the
// extra step may press or move things meanwhile.
FrameLog playReference(int sprites, int ms, const std::function<void(ReferenceView &)> &extra = {})
{
    ReferenceView view(ReferenceView::Background::Tiled);
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.setSprite(QImage(QStringLiteral(":/icon/huaji.png")), emojiSize);
    for (const Placement &p : spread(sprites, emojiSize))
        view.addSprite(p.topLeft, velocityOf(p));
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &view, [&] { view.advance(); });
    showWindow(view);
    parkPointer();
    frames.start(periodMs);
    return record(frames, view, ms, [&](FrameRecorder &) {
        if (extra)
            extra(view);
    });
}

FrameLog playGame(int emojis, int size, int ms,
                  const std::function<void(MainWindow &, FrameRecorder &)> &extra = {})
{
    MainWindow window;
    showWindow(window);
    parkPointer();
    placeEmojis(window, emojis, size);
    return record(*window.frameTimer, window, ms, [&](FrameRecorder &recorder) {
        if (extra)
            extra(window, recorder);
    });
}

// A round as a player plays it: Start, the pointer sweeping over the window while the emojis
// split, then chasing one emoji after another until the last is caught, and the round end.
// Returns the frames of play, without the congratulation's wait, in which nothing moves.
FrameLog playRound(RoundDetails &details, int &playedMs)
{
    MainWindow window;
    showWindow(window);
    QElapsedTimer clock;
    clock.start();
    PointerScript pointer([&] {
        if (window.maxNum != MainWindow::maximumReached || window.emojis.isEmpty())
            return sweep(clock.elapsed());
        const EmojiSprite &e = window.emojis.first();
        return QPoint(e.x + e.size / 2, e.y + e.size / 2);
    });
    FrameRecorder recorder(*window.frameTimer, window);
    qint64 lastCatchNs = 0;
    qint64 shownNs = 0;
    qint64 waitNs = 0;
    ShowWatch congratulation(*window.ui->widget, [&](bool shown) {
        recorder.setPaused(shown);
        if (shown) {
            shownNs = monotonicNs();
        } else {
            waitNs = monotonicNs() - shownNs;
            details.ended = true;
        }
    });
    int lastCount = 0;
    recorder.afterFrame = [&](qint64 start) {
        const int count = window.emojis.size();
        if (count > lastCount && lastCount > 0) {
            recorder.markFrame();
            ++details.splits;
        }
        if (count < lastCount) {
            ++details.catches;
            lastCatchNs = start;
        }
        lastCount = count;
        // The sweep caught the last emoji before the round was full: the player starts again.
        if (count == 0 && window.maxNum != MainWindow::maximumReached && !shownNs)
            window.ui->actionStart->trigger();
    };
    bool onScreen = false;
    recorder.afterPaint = [&](qint64 end) {
        if (!shownNs || onScreen)
            return;
        onScreen = true;
        details.lastCatchToScreenMs = (end - lastCatchNs) / 1e6;
        details.showToScreenMs = (end - shownNs) / 1e6;
    };
    window.ui->actionStart->trigger();
    while (!details.ended && clock.elapsed() < 120000)
        runEventLoop(100);
    runEventLoop(1000);
    playedMs = int(clock.elapsed() - waitNs / 1000000);
    FrameLog log = recorder.finish();
    details.splitCost = Distribution::of(log.costsMs(true));
    details.afterSplit = Distribution::of(log.intervalsMs(true));
    return log;
}

IntervalCase defaultRound(RoundDetails &details)
{
    IntervalCase c;
    c.name = "default round";
    int playedMs = 0;
    c.game = sideOf(playRound(details, playedMs));
    QElapsedTimer clock;
    std::unique_ptr<PointerScript> pointer;
    c.reference = sideOf(playReference(21, playedMs, [&](ReferenceView &) {
        clock.start();
        pointer = std::make_unique<PointerScript>([&] { return sweep(clock.elapsed()); });
    }));
    return c;
}

IntervalCase manyEmojis(int seconds)
{
    IntervalCase c;
    c.name = "200 emojis";
    FrameLog game;
    FrameLog reference;
    for (int r = 0; r < 2; ++r) {
        append(game, playGame(200, emojiSize, seconds * 500));
        append(reference, playReference(200, seconds * 500));
    }
    c.game = sideOf(game);
    c.reference = sideOf(reference);
    return c;
}

FrameLog turningReference(int ms)
{
    SizedReferenceView view(QImage(QStringLiteral(":/icon/huaji.png")),
                            SizedReferenceView::Sprites::Turn);
    view.setWindowFlags(Qt::FramelessWindowHint);
    Placement p = spread(1, largeSize).front();
    p.speed = largeSpeed;
    view.addSprite(p.topLeft, largeSize, velocityOf(p));
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &view, [&] { view.advance(); });
    showWindow(view);
    parkPointer();
    frames.start(periodMs);
    return record(frames, view, ms);
}

IntervalCase loneLargeEmoji(int seconds, IntervalReport &report)
{
    IntervalCase c;
    c.name = "lone 900 px emoji";
    FrameLog game;
    FrameLog reference;
    for (int r = 0; r < 2; ++r) {
        append(game, playGame(1, largeSize, seconds * 500, [&](MainWindow &w, FrameRecorder &rec) {
                   w.emojis.first().setSpeed(largeSpeed);
                   rec.afterFrame = [&w, &rec, &report](qint64) {
                       if (w.emojis.first().hitSide == 1) {
                           rec.markFrame();
                           ++report.turns;
                       }
                   };
               }));
        append(reference, turningReference(seconds * 500));
    }
    report.turnCost = Distribution::of(game.costsMs(true));
    c.game = sideOf(game);
    c.reference = sideOf(reference);
    return c;
}

IntervalCase skinPressed(int seconds)
{
    IntervalCase c;
    c.name = "Skin pressed during play";
    const char *const files[] = {"1_aura.jpg",       "praedestinatio.jpg", "denebola.jpeg",
                                 "earth2584-ii.jpg", "eclipse.jpg",        "ordinary-morning.jpg",
                                 "sojourn.jpg"};
    FrameLog game;
    FrameLog reference;
    for (int r = 0; r < 2; ++r) {
        QTimer presses;
        append(game, playGame(21, emojiSize, seconds * 500, [&](MainWindow &w, FrameRecorder &) {
                   QObject::connect(&presses, &QTimer::timeout, &w,
                                    [&w] { w.ui->actionSkin->trigger(); });
                   presses.start(skinPressMs);
               }));
        presses.disconnect();
        // The least a program showing the backgrounds must do: all decoded ahead, one swapped in.
        std::vector<QPixmap> backgrounds;
        for (const char *file : files)
            backgrounds.emplace_back(QStringLiteral(":/Background/") + QLatin1String(file));
        std::size_t next = 0;
        append(reference, playReference(21, seconds * 500, [&](ReferenceView &view) {
                   QObject::connect(&presses, &QTimer::timeout, &view, [&] {
                       view.setBackground(backgrounds[next++ % backgrounds.size()]);
                   });
                   presses.start(skinPressMs);
               }));
        presses.stop();
    }
    c.game = sideOf(game);
    c.reference = sideOf(reference);
    return c;
}

} // namespace

double IntervalReport::worstP99Ratio() const
{
    double worst = 0;
    for (const IntervalCase &c : cases)
        worst = std::max(worst, c.p99Ratio());
    return worst;
}

int IntervalReport::worstMissedExcess() const
{
    int worst = cases.empty() ? 0 : cases.front().missedExcess();
    for (const IntervalCase &c : cases)
        worst = std::max(worst, c.missedExcess());
    return worst;
}

bool IntervalReport::ok() const
{
    return round.ended && turns > 0 &&
           std::all_of(cases.cbegin(), cases.cend(), [](const IntervalCase &c) { return c.ok(); });
}

IntervalReport measureFrameIntervals(int seconds)
{
    IntervalReport report;
    report.cases.push_back(defaultRound(report.round));
    report.cases.push_back(manyEmojis(seconds));
    report.cases.push_back(loneLargeEmoji(seconds, report));
    report.cases.push_back(skinPressed(seconds));
    return report;
}

} // namespace bench
