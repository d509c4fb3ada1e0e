// SPDX-License-Identifier: MIT
// The emoji label must look exactly like a QLabel with scaled contents, whatever picture,
// size or state it has, also after the picture was swapped back and forth; a large mirror
// image it was told of is the plain picture's copy mirrored, exactly.
#include "emojilabel.h"
#include "sharedscaledpictures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// An asymmetric, partly transparent picture, so that a mirrored or misplaced result shows.
QPixmap testPicture()
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 200, 20));
    painter.drawEllipse(QRect(10, 10, 280, 180));
    painter.setBrush(QColor(40, 30, 20));
    painter.drawEllipse(QRect(40, 50, 50, 30));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap mirroredOf(const QPixmap &picture)
{
    return QPixmap::fromImage(picture.toImage().mirrored(true, false));
}

QImage render(QLabel &label)
{
    // Over an opaque backdrop, so that transparent parts compare too.
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    backdrop.resize(label.size());
    label.setParent(&backdrop);
    label.move(0, 0);
    const QImage image = backdrop.grab().toImage();
    label.setParent(nullptr);
    return image;
}

void setUp(QLabel &label, const QPixmap &picture, QSize size)
{
    label.setScaledContents(true);
    label.setPixmap(picture);
    label.resize(size);
}

} // namespace

class TestEmojiLabel : public QObject
{
    Q_OBJECT

private slots:
    void paintsLikeAScaledQLabel_data();
    void paintsLikeAScaledQLabel();
    void followsAPictureSwap();
    void sharesOneCopyPerPictureAndSize();
    void reflectsTheOtherCopyWhenLarge_data();
    void reflectsTheOtherCopyWhenLarge();
    void turnsExactlyWhenLarge();
    void sharesOneCopyPerWayWhenLarge();
};

void TestEmojiLabel::paintsLikeAScaledQLabel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("frame");

    QTest::newRow("100 plain") << QSize(100, 100) << false << true << int(QFrame::NoFrame);
    QTest::newRow("100 mirrored") << QSize(100, 100) << true << true << int(QFrame::NoFrame);
    QTest::newRow("149 plain") << QSize(149, 149) << false << true << int(QFrame::NoFrame);
    QTest::newRow("not square") << QSize(60, 23) << false << true << int(QFrame::NoFrame);
    QTest::newRow("larger than picture") << QSize(420, 420) << true << true << int(QFrame::NoFrame);
    QTest::newRow("disabled") << QSize(100, 100) << false << false << int(QFrame::NoFrame);
    QTest::newRow("framed") << QSize(100, 100) << false << true << int(QFrame::Box);
}

void TestEmojiLabel::paintsLikeAScaledQLabel()
{
    QFETCH(QSize, size);
    QFETCH(bool, mirrored);
    QFETCH(bool, enabled);
    QFETCH(int, frame);

    QPixmap picture = testPicture();
    if (mirrored)
        picture = mirroredOf(picture);

    QLabel reference;
    EmojiLabel label;
    for (QLabel *each : {&reference, static_cast<QLabel *>(&label)}) {
        setUp(*each, picture, size);
        each->setEnabled(enabled);
        each->setFrameShape(QFrame::Shape(frame));
    }
    QCOMPARE(render(label), render(reference));
}

void TestEmojiLabel::followsAPictureSwap()
{
    const QPixmap plain = testPicture();
    const QPixmap mirrored = mirroredOf(plain);

    QLabel reference;
    setUp(reference, mirrored, QSize(100, 100));
    const QImage expectedMirrored = render(reference);
    reference.setPixmap(plain);
    const QImage expectedPlain = render(reference);
    QVERIFY(expectedPlain != expectedMirrored);

    EmojiLabel label;
    setUp(label, plain, QSize(100, 100));
    QCOMPARE(render(label), expectedPlain);
    label.setPixmap(mirrored);
    QCOMPARE(render(label), expectedMirrored);
    label.setPixmap(plain);
    QCOMPARE(render(label), expectedPlain);
    // A second label of the same size and picture shows the same.
    EmojiLabel other;
    setUp(other, mirrored, QSize(100, 100));
    QCOMPARE(render(other), expectedMirrored);
}

// Labels of one picture and size hold one scaled copy between them; a copy goes when its last
// label shows another picture or size, or is destroyed.
void TestEmojiLabel::sharesOneCopyPerPictureAndSize()
{
    const QPixmap plain = testPicture();
    const QPixmap mirrored = mirroredOf(plain);
    QCOMPARE(SharedScaledPictures::copiesInUse(), 0);

    QWidget window;
    window.resize(800, 600);
    auto *first = new EmojiLabel(&window);
    auto *second = new EmojiLabel(&window);
    auto *third = new EmojiLabel(&window);
    setUp(*first, plain, QSize(120, 120));
    setUp(*second, plain, QSize(120, 120));
    setUp(*third, plain, QSize(200, 200));
    third->move(300, 0);
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 2);

    // The other orientation at the same size is a copy of its own; the plain one stays while
    // the first label still shows it.
    second->setPixmap(mirrored);
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 3);
    first->setPixmap(mirrored);
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 2);

    // Resized, the last holder of a size lets it go.
    third->resize(120, 120);
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 2);
    third->setPixmap(mirrored);
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 1);

    delete first;
    delete second;
    QCOMPARE(SharedScaledPictures::copiesInUse(), 1);
    delete third;
    QCOMPARE(SharedScaledPictures::copiesInUse(), 0);
}

void TestEmojiLabel::reflectsTheOtherCopyWhenLarge_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("reflected");

    QTest::newRow("100, own copy") << QSize(100, 100) << false;
    QTest::newRow("255, own copy") << QSize(255, 255) << false;
    QTest::newRow("256, reflected") << QSize(256, 256) << true;
    QTest::newRow("420, reflected") << QSize(420, 420) << true;
    QTest::newRow("not square, reflected") << QSize(400, 170) << true;
}

// Below the limit a mirror image has its copy, exactly as QLabel scales it; from the limit on it
// is the plain picture's copy reflected, exactly, and no more than a few levels from QLabel's.
void TestEmojiLabel::reflectsTheOtherCopyWhenLarge()
{
    QFETCH(QSize, size);
    QFETCH(bool, reflected);

    const QPixmap plain = testPicture();
    const QPixmap mirrored = mirroredOf(plain);
    EmojiLabel label;
    label.setMirrorPair(plain, mirrored);
    setUp(label, mirrored, size);
    const QImage shown = render(label);

    QLabel reference;
    setUp(reference, mirrored, size);
    const QImage scaledMirror = render(reference);
    if (!reflected) {
        QCOMPARE(shown, scaledMirror);
        return;
    }
    reference.setPixmap(plain);
    QCOMPARE(shown, render(reference).mirrored(true, false));
    int largest = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = scaledMirror.pixel(x, y);
            largest = qMax(largest, qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)),
                                                                       qAbs(qBlue(a) - qBlue(b)))));
        }
    }
    QVERIFY2(largest <= 4, qPrintable(QString::number(largest)));
}

// A large label that turns shows each way exactly: the plain copy as QLabel scales it, the
// mirrored one as its mirror image, whichever of the two was made from the other. It holds one
// copy at a time.
void TestEmojiLabel::turnsExactlyWhenLarge()
{
    const QPixmap plain = testPicture();
    const QPixmap mirrored = mirroredOf(plain);
    const QSize size(300, 300);
    QLabel reference;
    setUp(reference, plain, size);
    const QImage expectedPlain = render(reference);
    const QImage expectedMirrored = expectedPlain.mirrored(true, false);

    EmojiLabel label;
    label.setMirrorPair(plain, mirrored);
    setUp(label, plain, size);
    for (int turn = 0; turn < 4; ++turn) {
        const bool facesMirrored = turn % 2 == 1;
        label.setPixmap(facesMirrored ? mirrored : plain);
        QCOMPARE(render(label), facesMirrored ? expectedMirrored : expectedPlain);
        QCOMPARE(SharedScaledPictures::copiesInUse(), 1);
    }
}

// From the limit on, labels of one size hold one copy for each way they face, as below it.
// A way's copy goes when the last label facing that way turns or is destroyed.
void TestEmojiLabel::sharesOneCopyPerWayWhenLarge()
{
    const QPixmap plain = testPicture();
    const QPixmap mirrored = mirroredOf(plain);
    QCOMPARE(SharedScaledPictures::copiesInUse(), 0);

    QWidget window;
    window.resize(900, 600);
    auto *large = new EmojiLabel(&window);
    auto *largeOther = new EmojiLabel(&window);
    auto *largeThird = new EmojiLabel(&window);
    auto *small = new EmojiLabel(&window);
    for (EmojiLabel *each : {large, largeOther, largeThird, small})
        each->setMirrorPair(plain, mirrored);
    setUp(*large, plain, QSize(300, 300));
    setUp(*largeOther, mirrored, QSize(300, 300));
    setUp(*largeThird, mirrored, QSize(300, 300));
    setUp(*small, mirrored, QSize(120, 120));
    largeOther->move(300, 0);
    largeThird->move(300, 300);
    small->move(600, 0);
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 3);

    // The only plain one turns: its copy goes.
    large->setPixmap(mirrored);
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 2);
    largeOther->setPixmap(plain);
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 3);

    delete largeOther;
    window.grab();
    QCOMPARE(SharedScaledPictures::copiesInUse(), 2);
    delete large;
    QCOMPARE(SharedScaledPictures::copiesInUse(), 2);
    delete largeThird;
    delete small;
    QCOMPARE(SharedScaledPictures::copiesInUse(), 0);
}

QTEST_MAIN(TestEmojiLabel)
#include "tst_emojilabel.moc"
