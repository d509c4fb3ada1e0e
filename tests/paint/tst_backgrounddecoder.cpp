// SPDX-License-Identifier: MIT
// Backgrounds decoded ahead off the GUI thread: QPixmap's own loading, which the style sheet
// uses, then finds the decoded picture instead of decoding the file again.
#include "backgrounddecoder.h"
#include "testtime.h"

#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QtTest>

class TstBackgroundDecoder : public QObject
{
    Q_OBJECT

private slots:
    void init() { QPixmapCache::clear(); }
    void loadingFindsTheDecodedPicture_data();
    void loadingFindsTheDecodedPicture();
};

void TstBackgroundDecoder::loadingFindsTheDecodedPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");

    // Skin names its pictures without the suffix; the start-up sheet with it.
    QTest::newRow("bare name") << ":/Background/1_aura" << true;
    QTest::newRow("with its suffix") << ":/Background/praedestinatio.jpg" << true;
    QTest::newRow("another suffix") << ":/Background/denebola" << true;
    QTest::newRow("missing picture") << ":/Background/no-such-picture" << false;
}

void TstBackgroundDecoder::loadingFindsTheDecodedPicture()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);

    BackgroundDecoder decoder;
    QSignalSpy prepared(&decoder, &BackgroundDecoder::prepared);
    decoder.prepare(path);
    QVERIFY(prepared.wait(scaledMs(10000)));
    QCOMPARE(prepared.first().first().toString(), path);

    QPixmap cached;
    QCOMPARE(QPixmapCache::find(BackgroundDecoder::cacheKey(path), &cached), exists);
    if (!exists)
        return;
    // A decode of its own would make a pixmap of its own.
    const QPixmap loaded(path);
    QCOMPARE(loaded.cacheKey(), cached.cacheKey());
    const QImage decodedHere = QPixmap::fromImage(QImageReader(path).read()).toImage();
    QCOMPARE(loaded.toImage(), decodedHere);
}

QTEST_MAIN(TstBackgroundDecoder)
#include "tst_backgrounddecoder.moc"
