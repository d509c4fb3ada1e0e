// SPDX-License-Identifier: MIT
// Start-up and memory probe of the least a program showing the game's picture must do: a
// frameless maximised window with the game's background style sheet that decodes the emoji
// picture and the congratulation picture, and paints 21 pre-scaled sprites.
#include "benchsupport.h"
#include "firstpaintwatcher.h"
#include "probestartup.h"
#include "referenceview.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    ReferenceView view(ReferenceView::Background::StyleSheet);
    view.setWindowFlags(Qt::FramelessWindowHint);
    const QPixmap congratulation(QStringLiteral(":/icon/Congratulation.png"));
    view.setSprite(QImage(QStringLiteral(":/icon/huaji.png")), 100);
    view.setWindowState(Qt::WindowMaximized);
    bench::coverScreen(view);
    constexpr int sprites = 21;
    for (int i = 0; i < sprites; ++i)
        view.addSprite(QPoint(40 + 85 * i, 100 + 37 * i), QPoint(1, 1));

    new FirstPaintWatcher(view, [&] {
        const qint64 firstFrame = bench::nsSinceSpawn();
        bench::printProbeResult(congratulation.isNull() ? -1 : firstFrame, view.spriteCount());
        app.quit();
    });
    view.show();
    return app.exec();
}
