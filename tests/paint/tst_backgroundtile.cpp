// SPDX-License-Identifier: MIT
// The window's background copied straight from the style's picture: taken only where the style
// draws one opaque picture repeated over the whole window, and then drawn pixel for pixel as
// the style draws it.
#include "backgroundtile.h"
#include "mainwindow.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

// What Qt paints under a styled window: the palette colour, then the style's background.
QImage drawnByTheStyle(QWidget &w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(w.palette().color(w.backgroundRole()));
    QPainter painter(&image);
    QStyleOption option;
    option.initFrom(&w);
    w.style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, &w);
    return image;
}

// The tile drawn over a target of a colour no background has, in uneven pieces such as a
// frame's parts to repaint.
QImage drawnByTheTile(const BackgroundTile &tile, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    const int midX = size.width() / 3;
    const int midY = size.height() / 2 + 7;
    for (const QRect &piece : {QRect(0, 0, midX, midY), QRect(midX, 0, size.width(), midY),
                               QRect(0, midY, size.width(), size.height())}) {
        painter.setClipRect(piece);
        tile.draw(painter, piece);
    }
    return image;
}

QString backgroundSheet(const QString &picture, const QString &more = QString())
{
    return "#MainWindow { background-image: url(:/Background/" + picture + ");" + more + "}";
}

} // namespace

class TstBackgroundTile : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheStyle_data();
    void sameAsTheStyle();
};

void TstBackgroundTile::sameAsTheStyle_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("tiled");

    const QSize screen(1920, 1080);
    QTest::newRow("start-up") << backgroundSheet("praedestinatio.jpg") << screen << true;
    for (const char *name : {"1_aura", "praedestinatio", "denebola", "earth2584-ii", "eclipse",
                             "ordinary-morning", "sojourn"})
        QTest::newRow(name) << backgroundSheet(name) << screen << true;
    QTest::newRow("larger than the picture")
        << backgroundSheet("sojourn") << QSize(2500, 1500) << true;
    QTest::newRow("tiles from the bottom right")
        << backgroundSheet("eclipse", " background-position: bottom right;") << QSize(2100, 1300)
        << true;
    QTest::newRow("tiles from the centre")
        << backgroundSheet("eclipse", " background-position: center;") << QSize(700, 500) << true;

    QTest::newRow("missing picture") << backgroundSheet("no-such-picture") << screen << false;
    QTest::newRow("no style sheet") << QString() << screen << false;
    QTest::newRow("not repeated") << backgroundSheet("eclipse", " background-repeat: no-repeat;")
                                  << QSize(2100, 1300) << false;
    QTest::newRow("with a colour")
        << backgroundSheet("eclipse", " background-color: red;") << screen << false;
    QTest::newRow("with a border")
        << backgroundSheet("eclipse", " border: 3px solid red;") << screen << false;
    QTest::newRow("a picture with transparent parts")
        << "#MainWindow { background-image: url(:/icon/huaji.png);}" << QSize(800, 600) << false;
}

// Where the tile is taken it draws what the style draws; otherwise the window falls back to
// the style itself, and does so in the same pixels.
void TstBackgroundTile::sameAsTheStyle()
{
    QFETCH(QString, styleSheet);
    QFETCH(QSize, size);
    QFETCH(bool, tiled);

    MainWindow w;
    w.frameTimer->stop();
    w.setWindowState(Qt::WindowNoState);
    w.resize(size);
    w.setStyleSheet(styleSheet);
    w.ensurePolished();
    const QImage expected = drawnByTheStyle(w);

    const BackgroundTile tile = BackgroundTile::of(&w);
    QCOMPARE(!tile.isNull(), tiled);
    if (tiled)
        QCOMPARE(drawnByTheTile(tile, size), expected);

    // The window itself, over a target it has to cover: above the toolbar only the background
    // shows.
    QImage window(size, QImage::Format_RGB32);
    window.fill(Qt::magenta);
    w.render(&window);
    const int height = w.findChild<QToolBar *>()->y();
    QVERIFY(height > size.height() / 2);
    QCOMPARE(window.copy(0, 0, size.width(), height), expected.copy(0, 0, size.width(), height));
}

QTEST_MAIN(TstBackgroundTile)
#include "tst_backgroundtile.moc"
