// SPDX-License-Identifier: MIT
// Start-up and memory probe of the game: builds the window exactly as the game's main does,
// reports when its first frame is on screen, then plays until the round's 21 emojis are on
// screen and reports the peak resident memory.
#include "benchsupport.h"
#include "firstpaintwatcher.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "plugindirectory.h"
#include "probestartup.h"
#include "x11opengl.h"

#include <QApplication>
#include <QTimer>

namespace {

// Frames until splitting has filled the round; the pointer stays away so nothing is caught.
void growToMaximum(MainWindow &window)
{
    window.frameTimer->stop();
    pointerX = -100000;
    pointerY = -100000;
    MainWindowProbe::start(window);
    const int wanted = window.maxNum;
    for (int frame = 0; frame < 20000 && window.emojis.size() < wanted; ++frame) {
        MainWindowProbe::tick(window);
        QCoreApplication::processEvents();
    }
    for (int frame = 0; frame < 10; ++frame) {
        MainWindowProbe::tick(window);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const bool openGlSwitchedOff = switchOffX11OpenGl();
    QApplication app(argc, argv);
    keepX11OpenGlSwitchForX11Only(openGlSwitchedOff, QGuiApplication::platformName());
    const QString pluginDir = pluginDirectory(QString::fromUtf8(PELLMOOR_PLUGIN_DIR));
    if (!pluginDir.isEmpty())
        QCoreApplication::addLibraryPath(pluginDir);

    MainWindow window;
    bench::coverScreen(window);
    new FirstPaintWatcher(window, [&] {
        const qint64 firstFrame = bench::nsSinceSpawn();
        growToMaximum(window);
        bench::printProbeResult(firstFrame, window.emojis.size());
        app.quit();
    });
    window.show();
    return app.exec();
}
