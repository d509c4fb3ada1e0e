// SPDX-License-Identifier: MIT
#include "artgen.h"

#include <QFile>
#include <QImageWriter>
#include <QtEndian>

namespace artgen {

namespace {

// Every file records a resolution, which QImage takes from the screen's logical DPI: 100 dpi
// on Qt 5's offscreen platform, 96 on Qt 6's, the desktop's on a real screen. Pinned to the
// 100 dpi the committed pictures carry, so regenerating gives the same bytes everywhere.
QImage withFixedResolution(const QImage &image)
{
    constexpr int dotsPerMetre = 3937;
    QImage out = image;
    out.setDotsPerMeterX(dotsPerMetre);
    out.setDotsPerMeterY(dotsPerMetre);
    return out;
}

} // namespace

QString writePng(const QImage &image, const QString &path)
{
    QImageWriter w(path, "png");
    // Qt 5.15 and Qt 6 both take 0..100 here and map it onto zlib's levels; 100 is the
    // strongest. The pictures are written once and loaded on every start, so size wins.
    w.setCompression(100);
    if (!w.write(withFixedResolution(image)))
        return path + QStringLiteral(": ") + w.errorString();
    return {};
}

QString writeJpeg(const QImage &image, const QString &path, int quality, bool progressive)
{
    QImageWriter w(path, "jpeg");
    w.setQuality(quality);
    w.setOptimizedWrite(true);
    w.setProgressiveScanWrite(progressive);
    if (!w.write(withFixedResolution(image.convertToFormat(QImage::Format_RGB32))))
        return path + QStringLiteral(": ") + w.errorString();
    return {};
}

namespace {

void putLe16(QByteArray &b, int v)
{
    char d[2];
    qToLittleEndian<quint16>(quint16(v), d);
    b.append(d, 2);
}

void putLe32(QByteArray &b, qint64 v)
{
    char d[4];
    qToLittleEndian<quint32>(quint32(v), d);
    b.append(d, 4);
}

} // namespace

QString writeIco(const QImage &source, const QString &path)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    if (w > 256 || h > 256)
        return path + QStringLiteral(": icon images are at most 256 pixels");
    const int maskStride = ((w + 31) / 32) * 4;
    const qint64 dibSize = 40 + qint64(w) * h * 4 + qint64(maskStride) * h;

    QByteArray out;
    // ICONDIR: reserved, type 1 = icon, one entry.
    putLe16(out, 0);
    putLe16(out, 1);
    putLe16(out, 1);
    // ICONDIRENTRY; 0 in the size bytes would mean 256.
    out.append(char(w & 255));
    out.append(char(h & 255));
    out.append(char(0)); // no palette
    out.append(char(0));
    putLe16(out, 1);  // planes
    putLe16(out, 32); // bits per pixel
    putLe32(out, dibSize);
    putLe32(out, 6 + 16);

    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows together.
    putLe32(out, 40);
    putLe32(out, w);
    putLe32(out, 2 * h);
    putLe16(out, 1);
    putLe16(out, 32);
    putLe32(out, 0); // BI_RGB
    putLe32(out, qint64(w) * h * 4 + qint64(maskStride) * h);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);

    // Rows bottom-up, BGRA with straight alpha.
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            out.append(char(qAlpha(line[x])));
        }
    }
    // AND mask, 1 = transparent, for readers that ignore the alpha byte.
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QByteArray row(maskStride, char(0));
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return path + QStringLiteral(": ") + f.errorString();
    if (f.write(out) != out.size())
        return path + QStringLiteral(": ") + f.errorString();
    return {};
}

} // namespace artgen
