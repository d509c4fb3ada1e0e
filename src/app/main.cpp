// SPDX-License-Identifier: MIT
#include "mainwindow.h"
#include "plugindirectory.h"
#include "x11opengl.h"

#include <QAction>
#include <QApplication>

#ifdef Q_OS_WASM
#include "browserfonts.h"
#endif

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// A session that ends, or a terminal's Ctrl+C, closes the game the way its Close button does,
// so the program ends as after any Close, with exit status 0.
void closeOnTermination(MainWindow &window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        if (QAction *close = window.findChild<QAction *>("actionClose"))
            close->trigger();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace
#endif

int main(int argc, char *argv[])
{
    // Read by the X11 platform as it starts, so it is set before the application object.
    const bool openGlSwitchedOff = switchOffX11OpenGl();
    QApplication app(argc, argv);
    keepX11OpenGlSwitchForX11Only(openGlSwitchedOff, QGuiApplication::platformName());
    QGuiApplication::setDesktopFileName("org.pellmoor.Pellmoor");
#ifdef Q_OS_WASM
    addBrowserFonts();
#endif
    // The extra plug-in directory the build names, if it is one that is safe to search.
    const QString pluginDir = pluginDirectory(QString::fromUtf8(PELLMOOR_PLUGIN_DIR));
    if (!pluginDir.isEmpty())
        QCoreApplication::addLibraryPath(pluginDir);

    MainWindow window;
#ifdef Q_OS_UNIX
    closeOnTermination(window);
#endif
    window.show();
    return app.exec();
}
