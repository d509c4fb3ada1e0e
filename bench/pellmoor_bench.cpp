// SPDX-License-Identifier: MIT
// The game's benchmark. Every figure is a ratio against a reference measured in the same run,
// except step_ns, save_ms, the CPU shares and the frame intervals' own table, which are absolute. A
// Qt 6 build given the Qt 5 build's benchmark also compares its frame with that build's, in the
// same run. The last lines of the output are "name=value" pairs for scripts.
#include "allocationcounter.h"
#include "benchsupport.h"
#include "extrememory.h"
#include "frameintervals.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "minimisedshare.h"
#include "probestartup.h"
#include "referenceview.h"
#include "scorestore.h"
#include "sizedreferenceview.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Measures the game's frames, motion step, start-up, memory, waiting and saving, mostly beside a
// reference, and prints a table followed by name=value lines. main either answers one option and
// returns early or runs all the measurements in turn. Frame figures go through measureFrames,
// which drives frames by hand and divides CPU time by their number; comparisons alternate their
// sides and take medians. The pointer position and the std::rand sequence are global, so the
// measurements that place emojis here set both again. Figures that could not be taken travel along
// as zeros or false flags and decide the exit code.
constexpr int probeRuns = 7;

// Takes the list by value, so sorting leaves the caller's order alone. The list must hold at least
// one value. An even count averages the middle pair: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Lower is better, and a value equal to the target still passes. A ratio that came out as NaN
// compares false and so reads as MISSED. The word is for the reader of the table; it does not
// change the exit code.
const char *verdict(double value, double target)
{
    return value <= target ? "ok" : "MISSED";
}

// Counts paint events of one window, to make sure a measured frame really repainted.
class PaintCounter : public QObject
{
public:
    // The window becomes the parent, yet measureFrames keeps the counter on the stack. That works
    // because the counter is destroyed before the window and takes itself off the parent's list of
    // children, so it is not deleted a second time.
    explicit PaintCounter(QWidget &w) : QObject(&w) { w.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter is installed on the window alone, so paint events delivered to its child
        // widgets are not counted. Passing the event on to the base class lets the window still
        // paint.
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

struct FrameFigure
{
    double cpuMsPerFrame = 0;
    double paintsPerFrame = 0;
};

// The same random spread of positions, directions and speeds for game and reference.
struct Placement
{
    int x, y, dirX, dirY, speed;
};

std::vector<Placement> spread(int count, QSize area, int size)
{
    // The seed depends only on the count, so game and reference get identical placements as long
    // as they pass the same area and size. Calling std::rand between here and the end of the loop
    // would break that.
    std::srand(1234 + count);
    std::vector<Placement> places;
    for (int i = 0; i < count; ++i) {
        Placement p{};
        // Keeps the sprite inside the area. With a width of 1920 and a size of 100, the remainder
        // is 0 to 1817, x is 1 to 1818 and the right edge is at most 1918. The area must be wider
        // than size + 2 and higher than size + 42, or the modulus is no longer positive.
        p.x = 1 + std::rand() % (area.width() - size - 2);
        p.y = 1 + std::rand() % (area.height() - size - 42);
        p.dirX = std::rand() % 2 ? 1 : -1;
        p.dirY = std::rand() % 2 ? 1 : -1;
        p.speed = 1 + std::rand() % 3;
        places.push_back(p);
    }
    return places;
}

template <typename Frame> FrameFigure measureFrames(QWidget &window, int frames, Frame frame)
{
    // Thirty frames go unmeasured first, so that one-time work such as filling caches does not
    // count. The paint counter is made after them and therefore sees only the measured frames.
    for (int i = 0; i < 30; ++i)
        frame();
    PaintCounter paints(window);
    const double start = bench::processCpuSeconds();
    for (int i = 0; i < frames; ++i)
        frame();
    const double cpu = bench::processCpuSeconds() - start;
    // CPU seconds become milliseconds per frame: 0.75 s over 1500 frames is 0.5 ms. The frame
    // count must be above zero.
    return {cpu * 1000 / frames, double(paints.count) / frames};
}

// The window on screen with its frame timer stopped, for frames driven one by one.
void showForFrames(MainWindow &window)
{
    bench::coverScreen(window);
    window.frameTimer->stop();
    window.show();
    bench::waitExposed(window);
    // Far away: nothing flees or is caught, so the count stays put.
    pointerX = -100000;
    pointerY = -100000;
    // The maximum is reached: side bounces slow down instead of splitting.
    window.maxNum = MainWindow::maximumReached;
}

// Relies on start() putting the new emoji at the end of the list, then overwrites its position,
// direction and speed with the planned ones. largeGameFrame uses the returned reference before the
// next emoji is started, which could move the list's storage.
EmojiSprite &startAt(MainWindow &window, const Placement &p)
{
    MainWindowProbe::start(window);
    EmojiSprite &e = window.emojis.last();
    e.moveTo(p.x, p.y);
    e.dirX = p.dirX;
    e.dirY = p.dirY;
    e.setSpeed(p.speed);
    return e;
}

FrameFigure gameFrames(MainWindow &window, int frames)
{
    // One tick advances the game, and processEvents() then delivers the repaints it asked for, so
    // the cost of painting falls inside the frame that caused it. Without that call the updates
    // would pile up unpainted.
    return measureFrames(window, frames, [&] {
        MainWindowProbe::tick(window);
        QCoreApplication::processEvents();
    });
}

FrameFigure gameFrame(int count, int frames)
{
    MainWindow window;
    showForFrames(window);
    // The placements are worked out in full before the first emoji starts, so whatever starting
    // one does with std::rand cannot shift the later positions. The size 100 must match the one
    // the reference uses.
    for (const Placement &p : spread(count, window.size(), 100))
        startAt(window, p);
    const FrameFigure figure = gameFrames(window, frames);
    // With fewer or more emojis the figure would describe another load than the reference's. This
    // only warns; the figure is still returned.
    if (window.emojis.size() != count)
        std::fprintf(stderr, "warning: game frame bench lost emojis\n");
    return figure;
}

// The game's step length at 60 frames per second, truncated, as a painter's velocity.
QPoint velocityOf(const Placement &p)
{
    // Integer division drops the fraction: speed 1 gives 144 / 60 = 2, speed 2 gives 288 / 60 = 4
    // and speed 3 gives 432 / 60 = 7 pixels per frame.
    const int length = p.speed * 144 / 60;
    return {p.dirX * length, p.dirY * length};
}

// Works for any widget with an advance() method, here both reference views. The sprites must have
// been added before, and the wait for exposure keeps the first showing of the window out of the
// measured time.
template <typename Painter> FrameFigure painterFrames(Painter &view, int frames)
{
    view.show();
    bench::waitExposed(view);
    return measureFrames(view, frames, [&] {
        view.advance();
        QCoreApplication::processEvents();
    });
}

FrameFigure referenceFrame(int count, int frames)
{
    ReferenceView view(ReferenceView::Background::Tiled);
    view.setWindowFlags(Qt::FramelessWindowHint);
    // Must come before spread(), which reads the view's size: the placements match the game's only
    // when both windows cover the same area.
    bench::coverScreen(view);
    view.setSprite(QImage(QStringLiteral(":/icon/huaji.png")), 100);
    for (const Placement &p : spread(count, view.size(), 100))
        view.addSprite(QPoint(p.x, p.y), velocityOf(p));
    return painterFrames(view, frames);
}

struct FrameComparison
{
    double gameMs = 0;
    double referenceMs = 0;
    double gamePaints = 0;
    double referencePaints = 0;
    double ratio() const { return gameMs / referenceMs; }
};

// Alternates game and reference so that a change of machine load hits both alike.
FrameComparison compareFrames(int count, int frames, int repetitions)
{
    std::vector<double> game;
    std::vector<double> reference;
    FrameComparison result;
    // At least one repetition is needed, since the medians below cannot be taken of an empty list.
    // Each side builds a fresh window every time, so no state carries over in the window itself.
    for (int r = 0; r < repetitions; ++r) {
        const FrameFigure g = gameFrame(count, frames);
        const FrameFigure f = referenceFrame(count, frames);
        game.push_back(g.cpuMsPerFrame);
        reference.push_back(f.cpuMsPerFrame);
        // The paint counts are those of the last repetition, while the times are medians over all
        // of them.
        result.gamePaints = g.paintsPerFrame;
        result.referencePaints = f.paintsPerFrame;
    }
    result.gameMs = median(game);
    result.referenceMs = median(reference);
    return result;
}

// The largest emojis the settings allow, half of them facing each way.
struct LargePlacement
{
    Placement place;
    int size;
};

std::vector<LargePlacement> largeSpread()
{
    constexpr int count = 21;
    // A fixed seed gives the same 21 emojis on every call, which is what lets the three sides of
    // compareLargeFrames call this function separately and still show the same scene.
    std::srand(4242);
    std::vector<LargePlacement> places;
    for (int i = 0; i < count; ++i) {
        LargePlacement p{};
        // Sizes run from 600 to 999. The largest needs a screen more than 1041 pixels high: at
        // 1080 the modulus below is 1080 - 999 - 42 = 39, so y lies between 1 and 39.
        p.size = 600 + std::rand() % 400;
        p.place.x = 1 + std::rand() % (bench::screenWidth - p.size - 2);
        p.place.y = 1 + std::rand() % (bench::screenHeight - p.size - 42);
        // The side follows the index and not the random sequence, which fixes the mix of plain and
        // mirrored pictures: of 21 emojis, 11 get -1 and 10 get 1.
        p.place.dirX = i % 2 ? 1 : -1;
        p.place.dirY = std::rand() % 2 ? 1 : -1;
        p.place.speed = 1 + std::rand() % 3;
        places.push_back(p);
    }
    return places;
}

// The game with the large emojis, or the same game showing them through plain QLabels, which
// scale and keep a copy each.
FrameFigure largeGameFrame(bool plainLabels, int frames)
{
    MainWindow window;
    showForFrames(window);
    for (const LargePlacement &p : largeSpread()) {
        EmojiSprite &e = startAt(window, p.place);
        e.size = p.size;
        if (plainLabels) {
            // The window owns the replacement as its child. The emoji's old label is deleted and
            // its pointer changed before the next tick, so the game never moves a label that is
            // gone.
            auto *label = new QLabel(&window);
            label->setAttribute(Qt::WA_MouseTracking);
            label->setScaledContents(true);
            label->show();
            delete e.label;
            e.label = label;
        }
        // Direction and size were changed after the emoji had started, so the picture is set again
        // for both kinds of label. Direction 1 shows the mirrored sprite, any other the plain one.
        e.label->setPixmap(e.dirX == 1 ? window.spriteMirrored : window.spritePlain);
    }
    return gameFrames(window, frames);
}

FrameFigure largeReferenceFrame(int frames)
{
    SizedReferenceView view(QImage(QStringLiteral(":/icon/huaji.png")),
                            SizedReferenceView::Sprites::Turn);
    view.setWindowFlags(Qt::FramelessWindowHint);
    bench::coverScreen(view);
    // Reads the same fixed list as the game side, with each sprite's own size and the step length
    // in whole pixels from velocityOf().
    for (const LargePlacement &p : largeSpread())
        view.addSprite(QPoint(p.place.x, p.place.y), p.size, velocityOf(p.place));
    return painterFrames(view, frames);
}

struct LargeComparison
{
    double gameMs = 0;
    double labelsMs = 0;
    double painterMs = 0;
    bool ok = true;
    double ratio() const { return gameMs / labelsMs; }
    double painterRatio() const { return gameMs / painterMs; }
};

// Runs the game, the plain labels and the painter in turn within each repetition, so a passing
// load is spread over all three before the medians are taken.
LargeComparison compareLargeFrames(int frames, int repetitions)
{
    std::vector<double> game;
    std::vector<double> labels;
    std::vector<double> painter;
    LargeComparison result;
    for (int r = 0; r < repetitions; ++r) {
        const FrameFigure g = largeGameFrame(false, frames);
        const FrameFigure l = largeGameFrame(true, frames);
        const FrameFigure p = largeReferenceFrame(frames);
        game.push_back(g.cpuMsPerFrame);
        labels.push_back(l.cpuMsPerFrame);
        painter.push_back(p.cpuMsPerFrame);
        // Stays false once any side has gone through a repetition without painting. Its time would
        // then be that of frames that drew nothing, and main turns the flag into a failing exit
        // code.
        result.ok =
            result.ok && g.paintsPerFrame > 0 && l.paintsPerFrame > 0 && p.paintsPerFrame > 0;
    }
    result.gameMs = median(game);
    result.labelsMs = median(labels);
    result.painterMs = median(painter);
    return result;
}

void printIntervals(const bench::IntervalReport &report)
{
    std::printf(
        "\nframe intervals and frame cost (wall, and the GUI thread's CPU), ms: p50 / p99 / "
        "max, missed = intervals over 1.5 frame periods\n");
    std::printf("%-26s %-5s %22s %8s %22s %14s\n", "case", "side", "interval", "missed", "cost",
                "cpu p99 / max");
    for (const bench::IntervalCase &c : report.cases) {
        // Prints one side of a case. The case's name appears only on the line whose side begins
        // with 'g', so the reference line below it leaves that column blank.
        const auto line = [&](const char *side, const bench::IntervalSide &s) {
            std::printf("%-26s %-5s %6.1f /%6.1f /%7.1f %8d %6.2f /%6.2f /%7.2f %6.2f /%6.2f\n",
                        side[0] == 'g' ? c.name : "", side, s.interval.p50, s.interval.p99,
                        s.interval.max, s.missed, s.cost.p50, s.cost.p99, s.cost.max, s.cpu.p99,
                        s.cpu.max);
        };
        line("game", c.game);
        line("ref", c.reference);
        // The p99 ratio may reach 1.1, while the missed frames pass only if the excess is zero or
        // negative. These words are for reading; callers take the overall outcome from the
        // report's ok().
        std::printf("%-26s p99 ratio %.2f %s, missed excess %d %s\n", "", c.p99Ratio(),
                    verdict(c.p99Ratio(), 1.1), c.missedExcess(),
                    c.missedExcess() <= 0 ? "ok" : "MISSED");
    }
    const bench::RoundDetails &r = report.round;
    std::printf("default round: %d splits, %d catches, ended %s; split frames cost %.2f / %.2f / "
                "%.2f ms, the interval after one %.1f / %.1f / %.1f ms\n",
                r.splits, r.catches, r.ended ? "yes" : "NO", r.splitCost.p50, r.splitCost.p99,
                r.splitCost.max, r.afterSplit.p50, r.afterSplit.p99, r.afterSplit.max);
    std::printf("round end: congratulation on screen %.1f ms after the frame of the last catch "
                "began, %.1f ms after its show\n",
                r.lastCatchToScreenMs, r.showToScreenMs);
    std::printf("lone 900 px emoji: %d turns, turning frames cost %.2f / %.2f / %.2f ms\n",
                report.turns, report.turnCost.p50, report.turnCost.p99, report.turnCost.max);
}

struct StepFigure
{
    double ns = 0;
    std::size_t allocations = 0;
};

StepFigure measureStep()
{
    constexpr int count = 1000;
    constexpr int rounds = 10000;
    const QSize area(1920, 1080);
    // The sprites are stepped directly, without a window, a frame timer or painting, so the figure
    // holds the motion code alone.
    std::vector<EmojiSprite> sprites(count);
    std::srand(99);
    for (EmojiSprite &e : sprites) {
        e.size = 100 + std::rand() % 50;
        // The margins fit the largest size drawn above, 149: x is at most 1768, so the right edge
        // reaches 1917 of 1920, and y is at most 888, so the bottom reaches 1037 of 1080.
        e.moveTo(1 + std::rand() % (area.width() - 152), 1 + std::rand() % (area.height() - 192));
        e.dirX = std::rand() % 2 ? 1 : -1;
        e.dirY = std::rand() % 2 ? 1 : -1;
        e.setSpeed(1 + std::rand() % 4);
    }
    // A pointer in the middle makes some of them flee, as in play.
    pointerX = area.width() / 2;
    pointerY = area.height() / 2;
    // One pass outside the measurement, so that anything a sprite does only on its first step is
    // counted neither as time nor as an allocation.
    for (EmojiSprite &e : sprites)
        e.stepWithin(area.width(), area.height());

    const std::size_t allocationsBefore = bench::allocationCount();
    const qint64 start = bench::monotonicNs();
    for (int r = 0; r < rounds; ++r) {
        for (EmojiSprite &e : sprites)
            e.stepWithin(area.width(), area.height());
    }
    const qint64 elapsed = bench::monotonicNs() - start;
    const std::size_t allocations = bench::allocationCount() - allocationsBefore;
    // Summing and printing the final positions makes the result of the loop visible, so the
    // compiler cannot drop the steps as unused work.
    long long checksum = 0;
    for (const EmojiSprite &e : sprites)
        checksum += e.x + e.y;
    std::printf("(step checksum %lld)\n", checksum);
    // The time is divided by 1000 sprites times 10000 rounds: 0.1 s would be 10 ns a step. The
    // allocations stay a total, because even a single one makes the run fail.
    return {double(elapsed) / (double(count) * rounds), allocations};
}

struct Share
{
    double cpu = 0;
    double wall = 0;
    double share() const { return wall > 0 ? cpu / wall : 0; }
};

Share idleShare()
{
    MainWindow window;
    bench::coverScreen(window);
    window.show();
    bench::waitExposed(window);
    // Opening the window costs CPU time of its own, so 300 ms pass before the clocks are read. No
    // emoji is started, which leaves the cost of an empty game.
    bench::runEventLoop(300);
    const double cpu = bench::processCpuSeconds();
    const qint64 wall = bench::monotonicNs();
    bench::runEventLoop(3000);
    return {bench::processCpuSeconds() - cpu, (bench::monotonicNs() - wall) * 1e-9};
}

// Measures from the moment the congratulation shows until it hides again.
class RoundEndWatcher : public QObject
{
public:
    // Attaches to the congratulation widget as both child and event filter. The loop is held by
    // reference and must outlive the watcher; in waitShare it is declared first and so destroyed
    // last.
    explicit RoundEndWatcher(QWidget &congratulation, QEventLoop &loop)
        : QObject(&congratulation), loop(loop)
    {
        congratulation.installEventFilter(this);
    }
    Share measured;
    bool finished = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            cpuStart = bench::processCpuSeconds();
            // The wall time doubles as the sign that a Show was seen. While it is zero a Hide is
            // ignored, so hiding the widget before the round ends cannot finish the measurement.
            wallStart = bench::monotonicNs();
        } else if (event->type() == QEvent::Hide && wallStart) {
            measured = {bench::processCpuSeconds() - cpuStart,
                        (bench::monotonicNs() - wallStart) * 1e-9};
            finished = true;
            loop.quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop &loop;
    double cpuStart = 0;
    qint64 wallStart = 0;
};

Share waitShare()
{
    MainWindow window;
    bench::coverScreen(window);
    window.show();
    bench::waitExposed(window);
    bench::runEventLoop(300);
    QEventLoop loop;
    RoundEndWatcher watcher(*window.ui->widget, loop);
    // Gives up after 20 seconds if the widget never shows and hides. The share then keeps its
    // zeros, and main fails the run because the wall time is not above zero. With the loop as
    // context, the timer cannot fire once the loop is gone.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // An empty list with the maximum marked: the frame timer's next tick ends the round.
    window.maxNum = -1;
    loop.exec();
    if (!watcher.finished)
        std::fprintf(stderr, "warning: the round end did not finish\n");
    return watcher.measured;
}

struct ProbeFigure
{
    double firstFrameMs = 0;
    double peakRssMb = 0;
    bool ok = false;
};

ProbeFigure runProbe(const QString &program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Taken just before the start and handed over in the environment, so the child can count its
    // first frame from here, with the creation of the process included.
    const qint64 spawn = bench::monotonicNs();
    env.insert(QString::fromLatin1(bench::spawnTimeVariable), QString::number(spawn));
    process.setProcessEnvironment(env);
    process.start(program, QStringList());
    // A program that does not start, runs past 60 seconds or returns an error code gives an empty
    // figure with ok false.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    ProbeFigure figure;
    // The probe prints its fields on one line, separated by spaces, in any order; unknown ones are
    // skipped. "first_frame_ns=25000000 peak_rss_kb=51200" gives 25 ms and 50 MB. The offsets 15
    // and 12 are the lengths of the two prefixes.
    for (const QByteArray &field : fields) {
        if (field.startsWith("first_frame_ns="))
            figure.firstFrameMs = field.mid(15).toLongLong() / 1e6;
        else if (field.startsWith("peak_rss_kb="))
            figure.peakRssMb = field.mid(12).toLong() / 1024.0;
    }
    // A number that cannot be read converts to zero, so a missing field and a garbled one are both
    // caught here.
    figure.ok = figure.firstFrameMs > 0 && figure.peakRssMb > 0;
    return figure;
}

struct ProbeComparison
{
    ProbeFigure game;
    ProbeFigure reference;
    bool ok = true;
};

ProbeComparison compareProbes()
{
    // The probes are looked for beside this program. The current directory would not do, since
    // main has moved it to a temporary folder.
    const QString dir = QCoreApplication::applicationDirPath();
    std::vector<double> gameFrame, gameRss, refFrame, refRss;
    ProbeComparison result;
    for (int r = 0; r < probeRuns; ++r) {
        const ProbeFigure g = runProbe(dir + QStringLiteral("/pellmoor_probe_game"));
        const ProbeFigure f = runProbe(dir + QStringLiteral("/pellmoor_probe_reference"));
        // A failed run still adds its zeros to the lists below, which could pull the medians down.
        // This flag is what marks them as unusable; the true given to the two median figures says
        // nothing about the runs.
        result.ok = result.ok && g.ok && f.ok;
        gameFrame.push_back(g.firstFrameMs);
        gameRss.push_back(g.peakRssMb);
        refFrame.push_back(f.firstFrameMs);
        refRss.push_back(f.peakRssMb);
    }
    result.game = {median(gameFrame), median(gameRss), true};
    result.reference = {median(refFrame), median(refRss), true};
    return result;
}

struct SaveFigure
{
    double storeMs = 0;
    double referenceMs = 0;
    double ratio() const { return storeMs / referenceMs; }
};

// A round end's save: the store's checked, locked read-add-write against a bare QSettings write
// of the same file, each in a folder of its own, median of many saves.
SaveFigure measureSave()
{
    constexpr int saves = 200;
    QTemporaryDir storeDir;
    QTemporaryDir referenceDir;
    ScoreStore store(storeDir.filePath(QStringLiteral("MyScore")));
    store.readTotal();
    QSettings reference(referenceDir.filePath(QStringLiteral("MyScore")), QSettings::IniFormat);
    std::vector<double> storeNs;
    std::vector<double> referenceNs;
    for (int i = 0; i < saves; ++i) {
        qint64 start = bench::monotonicNs();
        store.addRound(21);
        storeNs.push_back(double(bench::monotonicNs() - start));
        start = bench::monotonicNs();
        // The value grows by 21 with each save, as the store's total does, so every sync has a
        // changed value to write: 21, 42 and so on up to 4200.
        reference.setValue(QStringLiteral("YOU_LOVE"), 21 * (i + 1));
        // setValue() alone only changes the value in memory. The sync makes the write to the file
        // happen inside the measured time.
        reference.sync();
        referenceNs.push_back(double(bench::monotonicNs() - start));
    }
    return {median(storeNs) / 1e6, median(referenceNs) / 1e6};
}

// The same frame measured by this program and by another build of it (the Qt 5 build next to
// a Qt 6 one), each in a process of its own, alternately, so that both see the same load.
struct BuildComparison
{
    double thisMs = 0;
    double otherMs = 0;
    bool ok = false;
    double ratio() const { return thisMs / otherMs; }
};

// Starts the given program with --frames and reads back its frame_ms line, so that option's output
// format is a contract between builds. Zero stands for failure: no start, more than 120 seconds,
// an error code, which includes a run that painted nothing, or no such line.
double frameMsOf(const QString &program, const QString &side, int count, int frames)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {QStringLiteral("--frames"), side, QString::number(count),
                            QString::number(frames)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return 0;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("frame_ms="))
            return line.mid(9).toDouble();
    }
    return 0;
}

BuildComparison compareBuilds(const QString &other, const QString &side, int count, int frames,
                              int repetitions)
{
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> mine;
    std::vector<double> theirs;
    BuildComparison result;
    // The flag starts out false in a fresh comparison and becomes true only here, so one that was
    // never run does not look valid. A zero from either program clears it again.
    result.ok = true;
    for (int r = 0; r < repetitions; ++r) {
        mine.push_back(frameMsOf(self, side, count, frames));
        theirs.push_back(frameMsOf(other, side, count, frames));
        result.ok = result.ok && mine.back() > 0 && theirs.back() > 0;
    }
    result.thisMs = median(mine);
    result.otherMs = median(theirs);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // The game reads and writes its score file in the working directory.
    QTemporaryDir home;
    if (!home.isValid() || !QDir::setCurrent(home.path()))
        return 2;
    QApplication app(argc, argv);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("Pellmoor benchmark: platform %s, screen %dx%d\n",
                qPrintable(QGuiApplication::platformName()), screen.width(), screen.height());
    std::printf("Every window is sized %dx%d explicitly: without a window manager a maximised "
                "window is not resized.\n",
                bench::screenWidth, bench::screenHeight);

    // For profiling one side of the frame figure alone, 600 frames unless told otherwise:
    //   pellmoor_bench --frames game|reference <emojis> [frames]
    const QStringList args = QCoreApplication::arguments();
    // The argument count includes the program's name. frameMsOf() uses this same option on both
    // builds, so the frame_ms line and the exit code below must stay as it expects them.
    if ((args.size() == 4 || args.size() == 5) && args[1] == QLatin1String("--frames")) {
        const int count = args[3].toInt();
        const int frames = args.size() == 5 ? args[4].toInt() : 600;
        // Any side other than "game" measures the reference.
        const FrameFigure f = args[2] == QLatin1String("game") ? gameFrame(count, frames)
                                                               : referenceFrame(count, frames);
        std::printf("%s, %d emojis: %.3f ms CPU per frame\n", qPrintable(args[2]), count,
                    f.cpuMsPerFrame);
        std::printf("frame_ms=%.4f\n", f.cpuMsPerFrame);
        return f.paintsPerFrame > 0 ? 0 : 1;
    }

    // With the Qt 5 build's benchmark named, a Qt 6 build also compares its frames with Qt 5's:
    //   pellmoor_bench --qt5-bench <the Qt 5 build's pellmoor_bench>
    QString qt5Bench;
    // Unlike the other options this one does not return early; it adds two comparisons to the full
    // run. The working directory has changed by now, so the program must be given by an absolute
    // path.
    if (args.size() == 3 && args[1] == QLatin1String("--qt5-bench"))
        qt5Bench = args[2];
    // The frame figure alone, game against reference:
    //   pellmoor_bench --compare <emojis> <frames> <repetitions>
    if (args.size() == 5 && args[1] == QLatin1String("--compare")) {
        const FrameComparison c = compareFrames(args[2].toInt(), args[3].toInt(), args[4].toInt());
        std::printf("%d emojis: game %.3f ms, reference %.3f ms, ratio %.3f\n", args[2].toInt(),
                    c.gameMs, c.referenceMs, c.ratio());
        return 0;
    }
    // The minimised share and the memory at the extremes alone:
    //   pellmoor_bench --minimised | --extreme <seconds>
    if (args.size() == 2 && args[1] == QLatin1String("--minimised")) {
        const bench::MinimisedShare m = bench::measureMinimisedShare(200);
        std::printf("minimised_cpu_share=%.4f (unmapped %d, moved %d, placed %d)\n", m.share(),
                    m.unexposed, m.modelMoved, m.labelsPlaced);
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("--extreme")) {
        const bench::ExtremeMemory e = bench::measureExtremeMemory(args[2].toInt());
        std::printf("game %.1f -> %.1f MB (peak %.1f), reference %.1f -> %.1f MB (peak %.1f)\n",
                    e.game.halfMb, e.game.endMb, e.game.peakMb, e.reference.halfMb,
                    e.reference.endMb, e.reference.peakMb);
        std::printf("curve every 10 s, MB: game %s; reference %s\n", e.game.curve.constData(),
                    e.reference.curve.constData());
        std::printf("extreme_rss_ratio=%.3f\nextreme_rss_growth=%.1f\nextreme_rss_swing=%.1f\n",
                    e.ratio(), e.growthMb(), e.swingMb());
        return 0;
    }

    // The large emojis' frame, and the frame intervals of the four cases, alone:
    //   pellmoor_bench --large | --intervals <seconds per side>
    if (args.size() == 2 && args[1] == QLatin1String("--large")) {
        const LargeComparison l = compareLargeFrames(300, 3);
        std::printf("21 large emojis: game %.3f ms, plain QLabels %.3f ms, painter %.3f ms\n",
                    l.gameMs, l.labelsMs, l.painterMs);
        std::printf("frame_ratio_large=%.3f\nframe_ratio_large_painter=%.3f\n", l.ratio(),
                    l.painterRatio());
        // The exit code tells whether all three sides painted, not whether the ratios are good.
        return l.ok ? 0 : 1;
    }
    if (args.size() == 3 && args[1] == QLatin1String("--intervals")) {
        const bench::IntervalReport report = bench::measureFrameIntervals(args[2].toInt());
        printIntervals(report);
        std::printf("interval_p99_ratio=%.3f\nmissed_frames_excess=%d\n", report.worstP99Ratio(),
                    report.worstMissedExcess());
        return report.ok() ? 0 : 1;
    }

    // Spawned first, while this process is still small, so forking costs little.
    const ProbeComparison probes = compareProbes();
    const StepFigure step = measureStep();
    // Few emojis cost little per frame, so more frames and runs keep the figure steady.
    const FrameComparison frames21 = compareFrames(21, 1500, 5);
    const FrameComparison frames1000 = compareFrames(1000, 300, 3);
    const LargeComparison large = compareLargeFrames(300, 3);
    const bench::IntervalReport intervals = bench::measureFrameIntervals(12);
    const Share idle = idleShare();
    const Share wait = waitShare();
    const SaveFigure save = measureSave();
    BuildComparison overQt5Game;
    BuildComparison overQt5Reference;
    if (!qt5Bench.isEmpty()) {
        // A frame of 21 emojis is half a millisecond, and the two builds are compared across
        // processes: long runs, many of them, keep a passing load from deciding the figure.
        overQt5Game = compareBuilds(qt5Bench, QStringLiteral("game"), 21, 2000, 9);
        overQt5Reference = compareBuilds(qt5Bench, QStringLiteral("reference"), 21, 600, 3);
    }
    const bench::MinimisedShare minimised = bench::measureMinimisedShare(200);
    const bench::ExtremeMemory extreme = bench::measureExtremeMemory(120);

    // If the reference probe failed, its medians may be zero. Dividing doubles then gives infinity
    // or NaN and does not stop the program: the table is still printed, and probes.ok fails the
    // run at the end.
    const double startupRatio = probes.game.firstFrameMs / probes.reference.firstFrameMs;
    const double rssRatio = probes.game.peakRssMb / probes.reference.peakRssMb;
    std::printf("\n%-34s %12s %12s %8s %7s %s\n", "figure", "game", "reference", "ratio", "target",
                "");
    // The target is written twice in each row, as text for the column and as a number for
    // verdict(), and the two must be changed together.
    std::printf("%-34s %9.3f ms %9.3f ms %8.2f %7s %s  (paints/frame %.2f vs %.2f)\n",
                "CPU per frame, 21 emojis", frames21.gameMs, frames21.referenceMs, frames21.ratio(),
                "<= 1.05", verdict(frames21.ratio(), 1.05), frames21.gamePaints,
                frames21.referencePaints);
    std::printf("%-34s %9.3f ms %9.3f ms %8.2f %7s %s  (paints/frame %.2f vs %.2f)\n",
                "CPU per frame, 1000 emojis", frames1000.gameMs, frames1000.referenceMs,
                frames1000.ratio(), "<= 1.1", verdict(frames1000.ratio(), 1.1),
                frames1000.gamePaints, frames1000.referencePaints);
    std::printf("%-34s %9.3f ms %9.3f ms %8.2f %7s %s  (against plain QLabels)\n",
                "CPU per frame, 21 emojis 600-999", large.gameMs, large.labelsMs, large.ratio(),
                "<= 1.1", verdict(large.ratio(), 1.1));
    std::printf("%-34s %9.3f ms %9.3f ms %8.2f %7s    (for comparison only)\n",
                "  the same against the painter", large.gameMs, large.painterMs,
                large.painterRatio(), "-");
    // Under Qt 6 what remains of the start-up is the design's own work, measured only.
    const bool startupTarget = QT_VERSION_MAJOR == 5;
    std::printf("%-34s %9.1f ms %9.1f ms %8.2f %7s %s  (median of %d runs)\n",
                "start to first frame", probes.game.firstFrameMs, probes.reference.firstFrameMs,
                startupRatio, startupTarget ? "<= 1.05" : "-",
                startupTarget ? verdict(startupRatio, 1.05) : "  ", probeRuns);
    std::printf("%-34s %9.1f MB %9.1f MB %8.2f %7s %s\n", "peak RSS, 21 emojis on screen",
                probes.game.peakRssMb, probes.reference.peakRssMb, rssRatio, "<= 1.0",
                verdict(rssRatio, 1.0));
    // The 1000 * 10000 repeats the count and the rounds fixed inside measureStep() and has to
    // follow them if they change.
    std::printf("%-34s %9.1f ns %12s %8s %7s %s  (%zu allocations in %d steps)\n",
                "motion step per emoji", step.ns, "-", "-", "no alloc",
                step.allocations == 0 ? "ok" : "MISSED", step.allocations, 1000 * 10000);
    std::printf("%-34s %6.3f s CPU / %.3f s %8.4f %7s %s\n", "round-end wait", wait.cpu, wait.wall,
                wait.share(), "<= 0.05", verdict(wait.share(), 0.05));
    std::printf("%-34s %9.3f ms %9.3f ms %8.2f %7s %s  (checked locked save vs bare QSettings)\n",
                "love total saved at a round end", save.storeMs, save.referenceMs, save.ratio(),
                "<= 10", verdict(save.ratio(), 10));
    std::printf("%-34s %6.3f s CPU / %.3f s %8.4f %7s %s\n", "idle, no emojis", idle.cpu, idle.wall,
                idle.share(), "<= 0.02", verdict(idle.share(), 0.02));
    // These rows appear only when the other build was named, as do their name=value lines further
    // down. Neither has a target, so they show a dash and no verdict.
    if (!qt5Bench.isEmpty()) {
        std::printf("%-34s %9.3f ms %9.3f ms %8.2f %7s %s  (this build against the Qt 5 build)\n",
                    "Qt 6 frame over Qt 5, 21 emojis", overQt5Game.thisMs, overQt5Game.otherMs,
                    overQt5Game.ratio(), "-", "  ");
        std::printf("%-34s %9.3f ms %9.3f ms %8.2f %7s %s  (for comparison only)\n",
                    "  the reference, Qt 6 over Qt 5", overQt5Reference.thisMs,
                    overQt5Reference.otherMs, overQt5Reference.ratio(), "-", "");
    }
    std::printf("%-34s %6.3f s CPU / %.3f s %8.4f %7s %s  (unmapped %s, model moved %s)\n",
                "minimised, 200 emojis", minimised.cpu, minimised.wall, minimised.share(),
                "<= 0.01", verdict(minimised.share(), 0.01), minimised.unexposed ? "yes" : "no",
                minimised.modelMoved ? "yes" : "no");
    std::printf("%-34s %9.1f MB %9.1f MB %8.2f %7s %s  (after %d s; peak %.1f vs %.1f MB)\n",
                "RSS, 1000 emojis of size <= 1000", extreme.game.endMb, extreme.reference.endMb,
                extreme.ratio(), "<= 1.3", verdict(extreme.ratio(), 1.3), extreme.seconds,
                extreme.game.peakMb, extreme.reference.peakMb);
    // Growth is the memory at the end less that at half time, so what each side needs to build up
    // in the first half does not count. Only the game's growth is judged.
    std::printf("%-34s %9.1f MB %9.1f MB %8s %7s %s  (game, then reference: RSS at half time)\n",
                "RSS growth, second half", extreme.growthMb(),
                extreme.reference.endMb - extreme.reference.halfMb, "-", "<= 20",
                verdict(extreme.growthMb(), 20));
    std::printf("%-34s %9.1f MB %9.1f MB %8s %7s    (highest less lowest, sampled every 10 s)\n",
                "  swing, second half", extreme.swingMb(),
                extreme.reference.swingMbFrom(extreme.seconds / 2), "-", "-");
    printIntervals(intervals);
    std::printf("\n");
    std::printf("frame_ratio_21=%.3f\n", frames21.ratio());
    std::printf("frame_ratio_1000=%.3f\n", frames1000.ratio());
    std::printf("frame_ratio_large=%.3f\n", large.ratio());
    std::printf("frame_ratio_large_painter=%.3f\n", large.painterRatio());
    std::printf("interval_p99_ratio=%.3f\n", intervals.worstP99Ratio());
    std::printf("missed_frames_excess=%d\n", intervals.worstMissedExcess());
    std::printf("step_ns=%.2f\n", step.ns);
    std::printf("startup_ratio=%.3f\n", startupRatio);
    std::printf("rss_ratio=%.3f\n", rssRatio);
    std::printf("wait_cpu_share=%.4f\n", wait.share());
    std::printf("idle_cpu_share=%.4f\n", idle.share());
    std::printf("save_ratio=%.3f\n", save.ratio());
    std::printf("save_ms=%.3f\n", save.storeMs);
    if (!qt5Bench.isEmpty()) {
        std::printf("qt6_over_qt5_frame=%.3f\n", overQt5Game.ratio());
        std::printf("qt6_over_qt5_reference_frame=%.3f\n", overQt5Reference.ratio());
    }
    std::printf("minimised_cpu_share=%.4f\n", minimised.share());
    std::printf("extreme_rss_ratio=%.3f\n", extreme.ratio());
    std::printf("extreme_rss_peak_ratio=%.3f\n", extreme.peakRatio());
    std::printf("extreme_rss_growth=%.1f\n", extreme.growthMb());
    std::printf("extreme_rss_swing=%.1f\n", extreme.swingMb());
    // A benchmark that could not measure what it claims fails instead of printing a number.
    const bool valid = probes.ok && step.allocations == 0 && frames21.gamePaints > 0 &&
                       frames1000.gamePaints > 0 && frames21.referencePaints > 0 &&
                       frames1000.referencePaints > 0 && wait.wall > 0 && save.referenceMs > 0 &&
                       (qt5Bench.isEmpty() || (overQt5Game.ok && overQt5Reference.ok)) &&
                       minimised.modelMoved && minimised.labelsPlaced && extreme.game.ok &&
                       extreme.reference.ok && large.ok && intervals.ok();
    // A missed target still returns 0, so a script must judge the printed ratios itself. The
    // allocations are the exception: a single one in the motion step makes the run fail. Whether
    // the minimised window was really unmapped is printed but does not count here.
    return valid ? 0 : 1;
}
