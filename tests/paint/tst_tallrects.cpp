// SPDX-License-Identifier: MIT
// The rectangles the window copies its background through: inside the part to repaint, all of
// it, no pixel twice, and fewer than the region's own bands.
#include "tallrects.h"

#include <QRegion>
#include <QtTest>

#include <cstdlib>

namespace {

QRegion unite(const QVector<QRect> &rects)
{
    QRegion region;
    for (const QRect &rect : rects)
        region += rect;
    return region;
}

// A frame of the game: every emoji's old and new place, a few pixels apart.
QVector<QRect> movedSquares(int count, unsigned seed)
{
    std::srand(seed);
    QVector<QRect> rects;
    for (int i = 0; i < count; ++i) {
        const QRect old(std::rand() % 1800, std::rand() % 950, 100, 100);
        rects << old << old.translated(std::rand() % 15 - 7, std::rand() % 15 - 7);
    }
    return rects;
}

} // namespace

class TstTallRects : public QObject
{
    Q_OBJECT

private slots:
    void coversTheRegion_data();
    void coversTheRegion();
};

void TstTallRects::coversTheRegion_data()
{
    QTest::addColumn<QVector<QRect>>("rects");
    // -1: only fewer than the region's own rectangles.
    QTest::addColumn<int>("expectedCount");

    QTest::newRow("nothing") << QVector<QRect>{} << 0;
    QTest::newRow("one rectangle") << QVector<QRect>{QRect(5, 7, 30, 40)} << 1;
    QTest::newRow("side by side, offset: two whole squares")
        << QVector<QRect>{QRect(0, 0, 100, 100), QRect(200, 50, 100, 100)} << 2;
    QTest::newRow("overlapping squares: three bands stay three")
        << QVector<QRect>{QRect(0, 0, 100, 100), QRect(50, 50, 100, 100)} << 3;
    QTest::newRow("one moved emoji")
        << QVector<QRect>{QRect(300, 200, 100, 100), QRect(304, 197, 100, 100)} << 3;
    QTest::newRow("a square with another one above it, a gap between")
        << QVector<QRect>{QRect(0, 0, 100, 100), QRect(0, 150, 100, 100)} << 2;
    QTest::newRow("a default frame, 21 emojis") << movedSquares(21, 1) << -1;
    QTest::newRow("another default frame") << movedSquares(21, 2) << -1;
    QTest::newRow("1000 emojis") << movedSquares(1000, 3) << -1;
}

void TstTallRects::coversTheRegion()
{
    QFETCH(QVector<QRect>, rects);
    QFETCH(int, expectedCount);

    const QRegion region = unite(rects);
    const QVector<QRect> tall = tallRects(region);
    QRegion covered;
    qint64 area = 0;
    for (const QRect &rect : tall) {
        QVERIFY(!rect.isEmpty());
        QCOMPARE(region.intersected(rect), QRegion(rect));
        covered += rect;
        area += qint64(rect.width()) * rect.height();
    }
    QCOMPARE(covered, region);
    qint64 regionArea = 0;
    for (const QRect &rect : region)
        regionArea += qint64(rect.width()) * rect.height();
    // Equal areas with the union equal to the region: no pixel is covered twice.
    QCOMPARE(area, regionArea);
    if (expectedCount >= 0)
        QCOMPARE(tall.size(), expectedCount);
    else
        QVERIFY2(tall.size() < region.rectCount(),
                 qPrintable(QString("%1 of %2").arg(tall.size()).arg(region.rectCount())));
}

QTEST_APPLESS_MAIN(TstTallRects)
#include "tst_tallrects.moc"
