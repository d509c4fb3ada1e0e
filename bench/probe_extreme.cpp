// SPDX-License-Identifier: MIT
// Memory probe at the settings' extremes: 1000 emojis of sizes 100 to 999 (maximum size 1000)
// played by the game's own frame timer, or painted by the sized reference, for a given time.
// Prints the resident size at half time and at the end, and the peak.
//   pellmoor_probe_extreme game|reference <seconds>
#include "benchsupport.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "sizedreferenceview.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int emojis = 1000;
constexpr int maximumSize = 1000;

struct Placement
{
    int x, y, size, dirX, dirY, speed;
};

// The sizes a split draws with maximum size 1000, the same for game and reference.
std::vector<Placement> spread()
{
    std::srand(4321);
    std::vector<Placement> places;
    for (int i = 0; i < emojis; ++i) {
        Placement p{};
        p.size = std::rand() % (maximumSize - 100) + 100;
        p.x = 1 + std::rand() % qMax(1, bench::screenWidth - p.size - 2);
        p.y = 1 + std::rand() % qMax(1, bench::screenHeight - p.size - 42);
        p.dirX = std::rand() % 2 ? 1 : -1;
        p.dirY = std::rand() % 2 ? 1 : -1;
        p.speed = 1 + std::rand() % 3;
        places.push_back(p);
    }
    return places;
}

// Samples at half time and at the end, and every ten seconds for the curve, then quits.
int sample(QApplication &app, int seconds)
{
    long half = -1;
    long end = -1;
    QByteArray curve;
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, &app, [&] {
        curve += QByteArray(curve.isEmpty() ? "" : ",") +
                 QByteArray::number(qint64(bench::residentKb() / 1024));
    });
    every.start(10000);
    QTimer::singleShot(seconds * 500, Qt::PreciseTimer, &app, [&] { half = bench::residentKb(); });
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] {
        end = bench::residentKb();
        app.quit();
    });
    app.exec();
    std::printf("rss_half_kb=%ld rss_end_kb=%ld peak_rss_kb=%ld rss_curve_mb=%s\n", half, end,
                bench::peakRssKb(), curve.constData());
    std::fflush(stdout);
    return half > 0 && end > 0 ? 0 : 1;
}

int playGame(QApplication &app, int seconds)
{
    MainWindow window;
    bench::coverScreen(window);
    // Far away: nothing flees or is caught, so the count stays put.
    pointerX = -100000;
    pointerY = -100000;
    window.maxSize = maximumSize;
    for (const Placement &p : spread()) {
        MainWindowProbe::start(window);
        EmojiSprite &e = window.emojis.last();
        e.size = p.size;
        e.moveTo(p.x, p.y);
        e.dirX = p.dirX;
        e.dirY = p.dirY;
        e.setSpeed(p.speed);
        // Facing its way, as every emoji does after its first side bounce: started all alike,
        // the first minutes would measure half the emojis turning, not the memory they keep.
        e.label->setPixmap(e.dirX == 1 ? window.spriteMirrored : window.spritePlain);
    }
    // The maximum is reached: side bounces turn and slow emojis down instead of splitting.
    window.maxNum = MainWindow::maximumReached;
    window.show();
    bench::waitExposed(window);
    const int result = sample(app, seconds);
    if (window.emojis.size() != emojis)
        std::fprintf(stderr, "warning: the extreme game lost emojis\n");
    return result;
}

int paintReference(QApplication &app, int seconds)
{
    // Like the start-up reference, it decodes the congratulation picture the game's form holds.
    const QPixmap congratulation(QStringLiteral(":/icon/Congratulation.png"));
    SizedReferenceView view(QImage(QStringLiteral(":/icon/huaji.png")));
    view.setWindowFlags(Qt::FramelessWindowHint);
    bench::coverScreen(view);
    for (const Placement &p : spread()) {
        const int length = p.speed * 144 / 60;
        view.addSprite(QPoint(p.x, p.y), p.size, QPoint(p.dirX * length, p.dirY * length));
    }
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &view, [&] { view.advance(); });
    frames.start(16);
    view.show();
    bench::waitExposed(view);
    const int result = sample(app, seconds);
    return congratulation.isNull() ? 1 : result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.value(2).toInt();
    if (seconds <= 0)
        return 2;
    if (args.value(1) == QLatin1String("game"))
        return playGame(app, seconds);
    if (args.value(1) == QLatin1String("reference"))
        return paintReference(app, seconds);
    return 2;
}
