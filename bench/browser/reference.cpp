// SPDX-License-Identifier: MIT
// One empty window over the whole page, as the game shows its own: what any Qt Widgets page
// costs in size and start-up.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    return app.exec();
}
