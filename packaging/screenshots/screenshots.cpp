// SPDX-License-Identifier: MIT
// Takes the screenshots of the README and the AppStream metadata from the real game: a round in
// progress, the settings dialog over it and the congratulation picture at the end of a round.
// Run it on an X server (scripts/screenshots uses Xvfb) in a scratch working directory, since
// the round end writes the score file there.
//
// The game is driven frame by frame rather than by its timer, so every run with the same seed
// shows the same picture.

#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "seting_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QtMath>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int seed = 20261218;
constexpr int maxTicks = 20000;
// Well after the maximum count was reached the emojis have spread over the whole window.
constexpr int roundTicks = 1320;

// Lets the X server map and paint what was just shown.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void movePointer(MainWindow &w, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

// The pointer circles around the left half of the window, as a player chasing emojis would.
QPoint pointerAt(const MainWindow &w, int tick)
{
    const double angle = tick * 0.01;
    const int x = w.width() / 3 + static_cast<int>(w.width() / 6.0 * qCos(angle));
    const int y = w.height() / 2 + static_cast<int>(w.height() / 4.0 * qSin(angle * 1.3));
    return {x, y};
}

// Plays frames until the predicate holds; false when it never did.
template <typename Done> bool playUntil(MainWindow &w, int &tick, Done done)
{
    for (int i = 0; i < maxTicks; ++i, ++tick) {
        if (done())
            return true;
        movePointer(w, pointerAt(w, tick));
        MainWindowProbe::tick(w);
    }
    return done();
}

bool save(const QPixmap &picture, const QString &path)
{
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (%d x %d)\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

QPixmap grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output dir>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    std::srand(seed);

    MainWindow w;
    // Frames come from this program only, never from the game's own timer.
    w.frameTimer->stop();
    // Without a window manager nothing maximises the window; give it the whole screen.
    w.setGeometry(QGuiApplication::primaryScreen()->geometry());
    w.show();
    settle(500);

    int tick = 0;
    MainWindowProbe::start(w);
    MainWindowProbe::newAchieve(w);
    const bool crowded =
        playUntil(w, tick, [&] { return tick >= roundTicks; }) && w.emojis.size() >= 10;
    settle(200);
    if (!crowded || !save(w.grab(), out.filePath("round.png")))
        return 1;

    MainWindowProbe::openSettings(w);
    settle(500);
    const bool settingsSaved = save(grabScreen(), out.filePath("settings.png"));
    w.settingsWindow->hide();
    if (!settingsSaved)
        return 1;

    // Clearing once the maximum is reached ends the round at the next frame; the picture is
    // taken while the round end waits with the congratulation on screen.
    if (!playUntil(w, tick, [&] { return w.maxNum == -1; }))
        return 1;
    MainWindowProbe::clear(w);
    bool congratulationSaved = false;
    QTimer::singleShot(
        700, [&] { congratulationSaved = save(grabScreen(), out.filePath("congratulation.png")); });
    MainWindowProbe::tick(w);
    return congratulationSaved ? 0 : 1;
}
