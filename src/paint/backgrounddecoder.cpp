// SPDX-License-Identifier: MIT
#include "backgrounddecoder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

#include <climits>

namespace {

// Each byte of the value in memory order, low half first, as QPixmap writes its key.
template <typename T> QString hexBytes(T value)
{
    static const char digits[] = "0123456789abcdef";
    const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
    QString hex;
    for (size_t i = 0; i < sizeof(T); ++i) {
        // Low half first: a byte 0x1f becomes "f1".
        hex += QLatin1Char(digits[bytes[i] & 0xf]);
        hex += QLatin1Char(digits[bytes[i] >> 4]);
    }
    return hex;
}

} // namespace

BackgroundDecoder::BackgroundDecoder(QObject *parent) : QObject(parent)
{
#if QT_CONFIG(thread)
    // One thread decodes the pictures one after another.
    pool.setMaxThreadCount(1);
#endif
}

BackgroundDecoder::~BackgroundDecoder()
{
#if QT_CONFIG(thread)
    // A running job still uses this object, so it must end before the members go.
    pool.waitForDone();
#endif
}

// The pixel type of a plain pixmap comes last; a bitmap's would differ.
QString BackgroundDecoder::cacheKey(const QString &path)
{
    const QFileInfo info(path);
    // Time and size are part of the key, so a changed file no longer matches its old entry.
    return QLatin1String("qt_pixmap") + info.absoluteFilePath() +
           hexBytes(uint(info.lastModified().toSecsSinceEpoch())) + hexBytes(quint64(info.size())) +
           hexBytes(uint(0));
}

void BackgroundDecoder::makeRoomFor(const QString &path)
{
    makeRoomFor(QImageReader(path).size());
}

void BackgroundDecoder::makeRoomFor(const QSize &size)
{
    // Taken once, before the first raise below, so later calls add to the original limit instead
    // of to their own result.
    static const int ownUseKb = QPixmapCache::cacheLimit();
    if (size.isEmpty())
        return;
    // Four bytes a pixel, rounded up: 1920 x 1080 gives 8101 KB, so two pictures add 16202 KB.
    const qint64 pictureKb = qint64(size.width()) * size.height() * 4 / 1024 + 1;
    const qint64 wantedKb = ownUseKb + 2 * pictureKb;
    // The limit only grows here; a smaller picture leaves it alone.
    if (QPixmapCache::cacheLimit() < wantedKb)
        QPixmapCache::setCacheLimit(int(qMin<qint64>(wantedKb, INT_MAX)));
}

void BackgroundDecoder::forget(const QString &path)
{
    QPixmapCache::remove(cacheKey(path));
}

void BackgroundDecoder::prepare(const QString &path)
{
    QPixmap cached;
    // A picture already cached returns without emitting prepared().
    if (QPixmapCache::find(cacheKey(path), &cached))
        return;
#if QT_CONFIG(thread)
    pool.start([this, path] {
        const QImage image = QImageReader(path).read();
        // Queued, so file() runs in this object's thread and not in the pool's.
        QMetaObject::invokeMethod(
            this, [this, path, image] { file(path, image); }, Qt::QueuedConnection);
    });
#endif
}

// Pixmaps belong to the GUI thread, so the decoded image becomes one here.
void BackgroundDecoder::file(const QString &path, const QImage &image)
{
    // Room comes first, since the cache does not keep a pixmap larger than its limit. A null image
    // has an empty size and changes nothing.
    makeRoomFor(image.size());
    if (!image.isNull())
        QPixmapCache::insert(cacheKey(path), QPixmap::fromImage(image));
    emit prepared(path);
}
