// SPDX-License-Identifier: MIT
// The window's background copied straight from its picture where the window set the sheet
// itself, pixel for pixel as the style draws that sheet; any other sheet is left to the style.
#include "backgroundtile.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"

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
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");

    // The sheets the window sets itself: the picture names one of the bundle's backgrounds.
    const QSize screen(1920, 1080);
    QTest::newRow("start-up") << QString() << "praedestinatio.jpg" << screen;
    for (const char *name : {"1_aura", "praedestinatio", "denebola", "earth2584-ii", "eclipse",
                             "ordinary-morning", "sojourn"})
        QTest::newRow(name) << QString() << name << screen;
    QTest::newRow("larger than the picture") << QString() << "sojourn" << QSize(2500, 1500);
    QTest::newRow("missing picture") << QString() << "no-such-picture" << screen;

    // Sheets of anybody else's, which only the style knows how to draw.
    QTest::newRow("tiles from the bottom right")
        << backgroundSheet("eclipse", " background-position: bottom right;") << QString()
        << QSize(2100, 1300);
    QTest::newRow("tiles from the centre")
        << backgroundSheet("eclipse", " background-position: center;") << QString()
        << QSize(700, 500);
    QTest::newRow("no style sheet") << QString() << QString() << screen;
    QTest::newRow("not repeated") << backgroundSheet("eclipse", " background-repeat: no-repeat;")
                                  << QString() << QSize(2100, 1300);
    QTest::newRow("with a colour")
        << backgroundSheet("eclipse", " background-color: red;") << QString() << screen;
    QTest::newRow("with a border")
        << backgroundSheet("eclipse", " border: 3px solid red;") << QString() << screen;
    QTest::newRow("a picture with transparent parts")
        << "#MainWindow { background-image: url(:/icon/huaji.png);}" << QString()
        << QSize(800, 600);
}

// The window draws what the style draws for its sheet, through its own picture or the style.
void TstBackgroundTile::sameAsTheStyle()
{
    QFETCH(QString, styleSheet);
    QFETCH(QString, picture);
    QFETCH(QSize, size);

    MainWindow w;
    w.frameTimer->stop();
    w.setWindowState(Qt::WindowNoState);
    w.resize(size);
    if (!picture.isEmpty())
        MainWindowProbe::showBackground(w, picture);
    else
        w.setStyleSheet(styleSheet);
    w.ensurePolished();
    const QImage expected = drawnByTheStyle(w);

    // The picture the window keeps, drawn alone in uneven pieces, is the style's background.
    const QPixmap kept(":/Background/" + picture);
    if (!picture.isEmpty() && !kept.isNull())
        QCOMPARE(drawnByTheTile(BackgroundTile(kept), size), expected);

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
