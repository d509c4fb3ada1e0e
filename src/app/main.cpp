// SPDX-License-Identifier: MIT
#include "mainwindow.h"
#include "plugindirectory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName("org.pellmoor.Pellmoor");
    // The extra plug-in directory the build names, if it is one that is safe to search.
    const QString pluginDir = pluginDirectory(QString::fromUtf8(PELLMOOR_PLUGIN_DIR));
    if (!pluginDir.isEmpty())
        QCoreApplication::addLibraryPath(pluginDir);

    MainWindow window;
    window.show();
    return app.exec();
}
