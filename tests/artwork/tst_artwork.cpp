// SPDX-License-Identifier: MIT
// Checks the pictures compiled into the game: the right files, sizes and encodings, and the
// properties the game relies on (transparency, tiling, the star looking left).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The encoding found in the bytes, whatever the file's suffix says.
enum class Kind { Png, Jpeg, Ico };

// How much of a picture must be fully transparent.
enum class Clear {
    Opaque,     // no pixel may be see-through
    Fraction,   // close to the listed fraction
    Background, // icon on a clear background: corners clear and a good part of the area
};

// PNG and JPEG store numbers with the high byte first: 00 00 03 C0 is 960. None of these four
// readers checks the range, so the caller must know that the bytes are there.
quint32 be32(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at));
}
quint16 be16(const QByteArray &b, int at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(b.constData() + at));
}
// ICO files and the bitmaps in them store the low byte first.
quint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at));
}
quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData() + at));
}

// A file that can't be opened gives an empty array, so callers check the size before they index
// into it.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct Sof
{
    // -1 means no frame header was found. It equals neither marker picture() accepts, so that test
    // fails there.
    int marker = -1;
    int precision = 0;
    int height = 0;
    int width = 0;
    int components = 0;
};

// Walks the JPEG segments up to the first start-of-frame.
Sof findSof(const QByteArray &b)
{
    Sof sof;
    // Skips the two-byte start-of-image marker, which picture() has checked before the call.
    int i = 2;
    // Four bytes are needed for a marker and the length after it.
    while (i + 4 <= b.size()) {
        if (uchar(b[i]) != 0xFF)
            return sof;
        int marker = uchar(b[i + 1]);
        // A marker may be preceded by any number of 0xFF fill bytes; moving one byte on finds the
        // real code after the last of them.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const int len = be16(b, i + 2);
        // 0xC0 to 0xCF are frame headers except for three codes: C4 holds Huffman tables, C8 is
        // reserved and CC sets up arithmetic coding.
        const bool isSof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Behind marker and length come precision (1 byte), height (2), width (2) and the number
        // of components (1), ten bytes in all. Height comes before width.
        if (isSof && i + 10 <= b.size()) {
            sof.marker = marker;
            sof.precision = uchar(b[i + 4]);
            sof.height = be16(b, i + 5);
            sof.width = be16(b, i + 7);
            sof.components = uchar(b[i + 9]);
            return sof;
        }
        // Compressed data follows the start of scan and can't be walked by segment lengths, so a
        // frame header not seen by now won't be found.
        if (marker == 0xDA)
            return sof;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        i += 2 + len;
    }
    return sof;
}

// The share of pixels with alpha 0; half-transparent edges don't count. A picture without alpha
// converts to alpha 255 throughout and gives 0. The picture must not be empty, as its area is the
// divisor.
double clearFraction(const QImage &img)
{
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    qint64 clear = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            clear += qAlpha(line[x]) == 0;
    }
    return double(clear) / (qint64(a.width()) * a.height());
}

// A count and not a share, so that a single see-through pixel in a huge picture still fails the
// comparison with 0.
qint64 notOpaque(const QImage &img)
{
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += qAlpha(line[x]) != 255;
    }
    return n;
}

// The weights add up to 1, so brightness runs from 0 to 255 like the channels, and the limits in
// the tests below are on that scale. Alpha is ignored; callers test it first.
double luma(QRgb c)
{
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// Mean difference of two pixel columns (or rows) over all channels.
double lineDiff(const QImage &img, bool columns, int a, int b)
{
    // A column has as many pixels as the picture is high, a row as many as it is wide.
    const int n = columns ? img.height() : img.width();
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const QRgb p = columns ? img.pixel(a, i) : img.pixel(i, a);
        const QRgb q = columns ? img.pixel(b, i) : img.pixel(i, b);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
               std::abs(qBlue(p) - qBlue(q));
    }
    // Three channels per pixel, so the result is a mean channel step from 0 to 255: lines that
    // differ by (3, 6, 0) everywhere give 3.
    return sum / (3.0 * n);
}

// A new picture needs its name here or in backgroundFiles() and also its own row in
// picture_data(); no test compares the two tables.
QStringList iconFiles()
{
    return {"Black.png",          "Congratulation.png", "Heart.jpg",      "Love.png",
            "bitbug_favicon.ico", "buy_64.png",         "chain-link.png", "delete_64.png",
            "gear_64.png",        "huaji.png",          "label_64.png",   "poe_face_arf-icon.png",
            "trash_64.png"};
}
QStringList backgroundFiles()
{
    return {"1_aura.jpg",         "carcharoth.jpg", "denebola.jpeg",
            "earth2584-ii.jpg",   "eclipse.jpg",    "ordinary-morning.jpg",
            "praedestinatio.jpg", "sojourn.jpg",    "test1.jpg"};
}

} // namespace

// Lets the enums travel through QVariant, which addColumn() and QFETCH need. The macro specialises
// a template of Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Clear)

class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    // A slot ending in _data fills the table for its namesake, which then runs once per row. The
    // tests share no state: each loads what it needs.
    void picture_data();
    void picture();
    void folderHoldsExactlyTheListedFiles_data();
    void folderHoldsExactlyTheListedFiles();
    void icoEntry();
    void backgroundTiles_data();
    void backgroundTiles();
    void letteringHasOutline_data();
    void letteringHasOutline();
    void starLooksLeft();
};

void TestArtwork::picture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("maxBitDepth");  // PNG only
    QTest::addColumn<bool>("progressive"); // JPEG only
    QTest::addColumn<Clear>("clear");
    QTest::addColumn<double>("fraction");

    // The fraction matters only in rows with Clear::Fraction, and `progressive` is a filler here.
    // A depth of 8 is accepted for every row; the last argument can allow one more.
    auto png = [](const char *name, int w, int h, Clear c, double f, int depth = 8) {
        QTest::newRow(name) << QStringLiteral(":/icon/") + QLatin1String(name) << Kind::Png << w
                            << h << depth << false << c << f;
    };
    png("huaji.png", 960, 959, Clear::Fraction, 0.30);
    png("poe_face_arf-icon.png", 512, 512, Clear::Fraction, 0.19);
    png("Love.png", 980, 756, Clear::Fraction, 0.89);
    // Either 8 or 16 bits per channel will do for this one.
    png("Congratulation.png", 5000, 1600, Clear::Fraction, 0.89, 16);
    png("delete_64.png", 64, 64, Clear::Background, 0);
    png("trash_64.png", 64, 64, Clear::Background, 0);
    png("gear_64.png", 64, 64, Clear::Background, 0);
    png("label_64.png", 64, 64, Clear::Background, 0);
    png("buy_64.png", 64, 64, Clear::Background, 0);
    png("chain-link.png", 250, 250, Clear::Background, 0);
    png("Black.png", 106, 101, Clear::Opaque, 0);
    // PNG data behind a .jpg name.
    png("Heart.jpg", 228, 219, Clear::Fraction, 0.78);
    QTest::newRow("bitbug_favicon.ico") << QStringLiteral(":/icon/bitbug_favicon.ico") << Kind::Ico
                                        << 128 << 128 << 0 << false << Clear::Background << 0.0;

    // Depth and fraction are fillers: a JPEG has no alpha, so the check is that every decoded
    // pixel is opaque.
    auto jpeg = [](const char *name, int w, int h, bool progressive) {
        QTest::newRow(name) << QStringLiteral(":/Background/") + QLatin1String(name) << Kind::Jpeg
                            << w << h << 0 << progressive << Clear::Opaque << 0.0;
    };
    jpeg("praedestinatio.jpg", 1920, 1200, false);
    jpeg("1_aura.jpg", 1920, 1200, false);
    jpeg("denebola.jpeg", 1920, 1200, false);
    jpeg("earth2584-ii.jpg", 1920, 1200, false);
    jpeg("eclipse.jpg", 1920, 1200, false);
    jpeg("ordinary-morning.jpg", 1920, 1200, false);
    jpeg("sojourn.jpg", 1920, 1200, false);
    jpeg("carcharoth.jpg", 1920, 1200, false);
    // The one progressive file, so its frame marker must be 0xC2 where the others have 0xC0.
    jpeg("test1.jpg", 378, 263, true);
}

// Checks each picture twice, once as Qt decodes it and once in its raw header, so that a wrong
// encoding is noticed even when Qt can read it.
void TestArtwork::picture()
{
    QFETCH(QString, path);
    QFETCH(Kind, kind);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, maxBitDepth);
    QFETCH(bool, progressive);
    QFETCH(Clear, clear);
    QFETCH(double, fraction);

    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QByteArray bytes = readAll(path);
    // Covers the fixed offsets read below, the highest of which is 25.
    QVERIFY(bytes.size() > 32);

    // Decoding by file name, as the game does; Heart.jpg relies on content sniffing.
    QImageReader reader(path);
    const QImage img = reader.read();
    QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
    // Passing these also keeps the corner pixels read further down inside the picture.
    QCOMPARE(img.width(), width);
    QCOMPARE(img.height(), height);

    switch (kind) {
    case Kind::Png: {
        QVERIFY(bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
        // After the 8-byte signature and a 4-byte chunk length comes the type IHDR at 12, then
        // width at 16, height at 20, bit depth at 24 and colour type at 25.
        QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(int(be32(bytes, 16)), width);
        QCOMPARE(int(be32(bytes, 20)), height);
        const int depth = uchar(bytes[24]);
        QVERIFY2(depth == 8 || depth == maxBitDepth, qPrintable(QString::number(depth)));
        QCOMPARE(int(uchar(bytes[25])), 6); // RGBA
        break;
    }
    case Kind::Jpeg: {
        QVERIFY(bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3)));
        const Sof sof = findSof(bytes);
        // 0xC2 marks a progressive frame, 0xC0 a baseline one. The other frame types fail, as does
        // a file without a frame header.
        QCOMPARE(sof.marker, progressive ? 0xC2 : 0xC0);
        QCOMPARE(sof.precision, 8);
        QCOMPARE(sof.components, 3);
        QCOMPARE(sof.width, width);
        QCOMPARE(sof.height, height);
        break;
    }
    case Kind::Ico:
        QCOMPARE(le16(bytes, 0), quint16(0));
        QCOMPARE(le16(bytes, 2), quint16(1));
        break;
    }

    switch (clear) {
    case Clear::Opaque:
        QCOMPARE(notOpaque(img), qint64(0));
        break;
    case Clear::Fraction: {
        const double f = clearFraction(img);
        // Leaves room for small changes to a picture: a listed 0.30 accepts 0.26 to 0.34.
        QVERIFY2(std::fabs(f - fraction) <= 0.04,
                 qPrintable(QStringLiteral("fully transparent: %1, want about %2")
                                .arg(f, 0, 'f', 3)
                                .arg(fraction)));
        break;
    }
    case Clear::Background: {
        QVERIFY(img.hasAlphaChannel());
        // A single opaque corner would mean that the symbol sits on a filled background.
        for (const QPoint &c : {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1),
                                QPoint(width - 1, height - 1)})
            QCOMPARE(qAlpha(img.pixel(c)), 0);
        const double f = clearFraction(img);
        // Clear around the symbol, but a symbol big enough to read.
        QVERIFY2(f >= 0.2 && f <= 0.8, qPrintable(QString::number(f)));
        break;
    }
    }
}

void TestArtwork::folderHoldsExactlyTheListedFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("icon") << QStringLiteral(":/icon") << iconFiles();
    QTest::newRow("Background") << QStringLiteral(":/Background") << backgroundFiles();
}

void TestArtwork::folderHoldsExactlyTheListedFiles()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, files);
    // A folder that doesn't exist gives an empty list and fails the comparison, as an unlisted or
    // missing file does.
    QStringList found = QDir(folder).entryList(QDir::Files);
    // Both lists are sorted by the same rule, so neither QDir's order nor the order of the tables
    // matters.
    std::sort(found.begin(), found.end());
    std::sort(files.begin(), files.end());
    QCOMPARE(found, files);
}

void TestArtwork::icoEntry()
{
    const QByteArray b = readAll(QStringLiteral(":/icon/bitbug_favicon.ico"));
    // Header, colour and mask. A mask row has one bit per pixel, 128 / 8 = 16 bytes, already a
    // multiple of four and so without padding.
    const int dib = 40 + 128 * 128 * 4 + 16 * 128;
    QCOMPARE(dib, 67624);
    // The exact size rules out trailing data and keeps all the fixed offsets below within the
    // file.
    QCOMPARE(int(b.size()), 6 + 16 + dib);
    // ICONDIR: one image.
    QCOMPARE(le16(b, 4), quint16(1));
    // ICONDIRENTRY: 128 x 128, 32 bpp, one plane, size and offset.
    QCOMPARE(int(uchar(b[6])), 128);
    QCOMPARE(int(uchar(b[7])), 128);
    QCOMPARE(le16(b, 10), quint16(1));
    QCOMPARE(le16(b, 12), quint16(32));
    QCOMPARE(int(le32(b, 14)), dib);
    // The image follows directly on the 6-byte header and the one 16-byte entry.
    QCOMPARE(int(le32(b, 18)), 22);
    // A DIB, not an embedded PNG: BITMAPINFOHEADER with doubled height, uncompressed.
    QVERIFY(!b.mid(22, 8).startsWith("\x89PNG"));
    QCOMPARE(int(le32(b, 22)), 40);
    QCOMPARE(int(le32(b, 26)), 128);
    QCOMPARE(int(le32(b, 30)), 256);
    QCOMPARE(le16(b, 36), quint16(32));
    QCOMPARE(int(le32(b, 38)), 0);

    // The AND mask agrees with the alpha bytes, for programs that only read the mask.
    int disagree = 0;
    // Colour and mask store their rows in the same order, so equal row numbers belong together and
    // nothing has to be flipped.
    for (int row = 0; row < 128; ++row) {
        for (int x = 0; x < 128; ++x) {
            // A pixel is stored as blue, green, red, alpha, which puts alpha at byte 3.
            const int alpha = uchar(b[22 + 40 + (row * 128 + x) * 4 + 3]);
            // The mask begins behind the 128 * 128 * 4 = 65536 colour bytes.
            const uchar m = uchar(b[22 + 40 + 65536 + row * 16 + x / 8]);
            // The leftmost pixel is the highest bit: x = 10 is in byte 1 under 0x80 >> 2 = 0x20. A
            // set bit means transparent, so it must go with alpha 0 and no other value.
            const bool masked = m & (0x80 >> (x % 8));
            disagree += masked != (alpha == 0);
        }
    }
    QCOMPARE(disagree, 0);
}

void TestArtwork::backgroundTiles_data()
{
    // test1.jpg has no row, so nothing is checked about its edges.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("vertical");
    // Pictures with a horizon repeat across only; the skies repeat both ways.
    QTest::newRow("praedestinatio") << ":/Background/praedestinatio.jpg" << true;
    QTest::newRow("1_aura") << ":/Background/1_aura.jpg" << true;
    QTest::newRow("denebola") << ":/Background/denebola.jpeg" << true;
    QTest::newRow("earth2584-ii") << ":/Background/earth2584-ii.jpg" << false;
    QTest::newRow("eclipse") << ":/Background/eclipse.jpg" << true;
    QTest::newRow("ordinary-morning") << ":/Background/ordinary-morning.jpg" << false;
    QTest::newRow("sojourn") << ":/Background/sojourn.jpg" << false;
    QTest::newRow("carcharoth") << ":/Background/carcharoth.jpg" << true;
}

void TestArtwork::backgroundTiles()
{
    QFETCH(QString, path);
    QFETCH(bool, vertical);
    // A picture that fails to load stays null through the conversion and is caught by the next
    // line.
    const QImage img = QImage(path).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!img.isNull());
    // Where a copy meets the next, the jump must look like any step inside the picture.
    auto check = [&](bool columns) {
        const int n = columns ? img.width() : img.height();
        double inside = 0;
        int samples = 0;
        // Every seventh pair of neighbours is enough for a mean: 275 pairs across a width of 1920,
        // 172 down a height of 1200.
        for (int i = 0; i + 1 < n; i += 7) {
            inside += lineDiff(img, columns, i, i + 1);
            ++samples;
        }
        inside /= samples;
        // In a tiled background the last line lies next to the first line of the following copy.
        const double seam = lineDiff(img, columns, n - 1, 0);
        return qMakePair(seam, inside);
    };
    const auto across = check(true);
    // The seam may be rougher than the average step: with 2 inside, up to 6.5 passes. The fixed
    // 1.5 is for smooth pictures, whose inner steps are so close to 0 that a factor alone would
    // allow next to nothing.
    QVERIFY2(across.first <= 2.5 * across.second + 1.5,
             qPrintable(QStringLiteral("seam %1, inside %2").arg(across.first).arg(across.second)));
    if (vertical) {
        const auto down = check(false);
        QVERIFY2(down.first <= 2.5 * down.second + 1.5,
                 qPrintable(QStringLiteral("seam %1, inside %2").arg(down.first).arg(down.second)));
    }
}

void TestArtwork::letteringHasOutline_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Love") << ":/icon/Love.png";
    QTest::newRow("Congratulation") << ":/icon/Congratulation.png";
}

void TestArtwork::letteringHasOutline()
{
    // Over a black sky and a pale morning alike, the round-end pictures need both a dark
    // edge and bright parts.
    QFETCH(QString, path);
    const QImage img = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!img.isNull());
    qint64 solid = 0, dark = 0, bright = 0;
    // Every second pixel both ways, a quarter of the picture, is plenty for a share: still
    // 2,000,000 samples at 5000 x 1600.
    for (int y = 0; y < img.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); x += 2) {
            // Soft edges and other see-through parts take on the colour behind them, so only
            // nearly opaque pixels are judged.
            if (qAlpha(line[x]) < 230)
                continue;
            ++solid;
            const double l = luma(line[x]);
            // Brightness from 70 to 170 counts as neither, so a picture in middle tones alone
            // fails both checks.
            dark += l < 70;
            bright += l > 170;
        }
    }
    QVERIFY(solid > 0);
    // A tenth of the solid samples must be dark and a tenth bright: of 1000, at least 100 each.
    QVERIFY2(dark >= solid / 10, qPrintable(QString::number(double(dark) / solid)));
    QVERIFY2(bright >= solid / 10, qPrintable(QString::number(double(bright) / solid)));
}

void TestArtwork::starLooksLeft()
{
    // The game mirrors the star when it moves right, so as stored it must face left.
    const QImage img =
        QImage(QStringLiteral(":/icon/huaji.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!img.isNull());
    const int w = img.width(), h = img.height();
    const double cx = w / 2.0;

    // Not symmetric: mirroring must visibly change it.
    const QImage m = img.mirrored(true, false);
    double diff = 0;
    qint64 n = 0;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) {
            const QRgb a = img.pixel(x, y), b = m.pixel(x, y);
            // Where either side isn't fully opaque the pair is left out, so an uneven outline
            // can't stand in for a difference in the face.
            if (qAlpha(a) < 255 || qAlpha(b) < 255)
                continue;
            diff += std::fabs(luma(a) - luma(b));
            ++n;
        }
    QVERIFY(n > 0);
    // A mean brightness difference above 6 on the scale of 255; a symmetric face would give 0.
    QVERIFY2(diff / n > 6.0, qPrintable(QString::number(diff / n)));

    // The dark pupils and lids in the eye band sit left of the middle.
    double sumX = 0;
    qint64 dark = 0;
    // The band leaves out the outer tenth on each side, where a dark rim could shift the mean. At
    // 960 x 959 it covers rows 316 to 459.
    for (int y = int(h * 0.33); y < int(h * 0.48); ++y)
        for (int x = int(w * 0.1); x < int(w * 0.9); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) == 255 && luma(p) < 60) {
                sumX += x;
                ++dark;
            }
        }
    // Also guards the division in the next line.
    QVERIFY(dark > 0);
    // The mean column of the dark pixels must be left of the middle by more than 3% of the width:
    // below 451.2 for a width of 960. The message gives it as a share of the width.
    QVERIFY2(sumX / dark < cx - w * 0.03, qPrintable(QString::number(sumX / dark / w)));

    // The grin's left corner is higher up the face than its right one.
    int leftX = w, rightX = -1, leftY = 0, rightY = 0;
    for (int y = int(h * 0.5); y < int(h * 0.95); ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = img.pixel(x, y);
            // Picks a dark, strongly red tone: (120, 40, 20) fits, with red 80 above green and a
            // brightness of about 62. Near-black fails on red, yellow on the distance to green.
            const bool mouth = qAlpha(p) == 255 && qRed(p) > 90 && qRed(p) - qGreen(p) > 60 &&
                               qBlue(p) < 60 && luma(p) < 90;
            if (!mouth)
                continue;
            // leftX starts at the width and rightX at -1, so the first mouth pixel sets both
            // corners. Rows are scanned downwards and only a pixel further out replaces a corner,
            // so each keeps the topmost pixel of its column.
            if (x < leftX) {
                leftX = x;
                leftY = y;
            }
            if (x > rightX) {
                rightX = x;
                rightY = y;
            }
        }
    // False when no mouth pixel was found, as the starting values are then unchanged, and also
    // when all of them lie in one column.
    QVERIFY(rightX > leftX);
    // y grows downwards, so the higher corner has the smaller value. The corners must differ by
    // more than 3% of the height, about 29 rows of 959, which a level grin would not reach.
    QVERIFY2(leftY + h * 0.03 < rightY,
             qPrintable(QStringLiteral("left corner at %1, right at %2").arg(leftY).arg(rightY)));
}

QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
