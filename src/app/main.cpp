// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName("org.pellmoor.Pellmoor");
    // An extra plug-in directory only when the build names an absolute one; a relative path
    // would make Qt load plug-in code from the working directory.
    const QString pluginDir = QString::fromUtf8(PELLMOOR_PLUGIN_DIR);
    if (!pluginDir.isEmpty() && QDir::isAbsolutePath(pluginDir))
        QCoreApplication::addLibraryPath(pluginDir);

    MainWindow window;
    window.show();
    return app.exec();
}
