// SPDX-License-Identifier: MIT
#include "mainwindow.h"
#include "plugindirectory.h"
#include "terminationsignals.h"
#include "x11opengl.h"

#include <QAction>
#include <QApplication>

#ifdef Q_OS_WASM
#include "browserfonts.h"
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
    // A termination signal closes the game as Close does, so it ends with exit status 0.
    TerminationSignals termination;
    if (QAction *close = window.findChild<QAction *>("actionClose"))
        QObject::connect(&termination, &TerminationSignals::received, close, &QAction::trigger);
    window.show();
    return app.exec();
}
