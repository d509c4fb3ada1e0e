// SPDX-License-Identifier: MIT
#include "sharedscaledpictures.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The picture by its cache key, which every copy of one QPixmap shares, then the size and
// whether the copy is mirrored.
using Key = std::tuple<qint64, int, int, qreal, bool>;
using Registry = std::map<Key, std::weak_ptr<const QPixmap>>;

Q_GLOBAL_STATIC(Registry, registry)

// A dropped copy goes back to the system at once when its pixels have pages of their own. In
// the heap, copies of a few megabytes each, made and dropped in any order as emojis turn, leave
// holes that stay resident. Null where no pages could be had.
QImage inPagesOfItsOwn(const QSize &size, int bytesPerLine, QImage::Format format)
{
#ifdef Q_OS_UNIX
    // The mapping's length sits in front of the pixels, where the cleanup finds it.
    constexpr size_t header = 64;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
    // Every page is written at once anyway: one call instead of a fault per page.
    flags |= MAP_POPULATE;
#endif
    void *mapping = mmap(nullptr, header + bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (mapping == MAP_FAILED)
        return QImage();
    *static_cast<size_t *>(mapping) = header + bytes;
    return QImage(
        static_cast<uchar *>(mapping) + header, size.width(), size.height(), bytesPerLine, format,
        [](void *pages) { munmap(pages, *static_cast<size_t *>(pages)); }, mapping);
#else
    Q_UNUSED(size)
    Q_UNUSED(bytesPerLine)
    Q_UNUSED(format)
    return QImage();
#endif
}

QImage copiedToPagesOfItsOwn(const QImage &image)
{
    QImage own = inPagesOfItsOwn(image.size(), image.bytesPerLine(), image.format());
    if (own.isNull())
        return image;
    std::memcpy(own.bits(), image.constBits(), size_t(image.sizeInBytes()));
    return own;
}

template <typename Pixel> void mirrorRows(const QImage &from, QImage &to)
{
    for (int y = 0; y < from.height(); ++y) {
        const auto *row = reinterpret_cast<const Pixel *>(from.constScanLine(y));
        std::reverse_copy(row, row + from.width(), reinterpret_cast<Pixel *>(to.scanLine(y)));
    }
}

// Left to right, straight into pages of its own.
QImage mirroredToPagesOfItsOwn(const QImage &image)
{
    const bool wholeWords = image.depth() == 32 || image.depth() == 64;
    QImage own =
        wholeWords ? inPagesOfItsOwn(image.size(), image.bytesPerLine(), image.format()) : QImage();
    if (own.isNull())
        return copiedToPagesOfItsOwn(image.mirrored(true, false));
    if (image.depth() == 32)
        mirrorRows<quint32>(image, own);
    else
        mirrorRows<quint64>(image, own);
    return own;
}

SharedScaledPictures::Copy held(const Key &key)
{
    const auto found = registry->find(key);
    return found == registry->end() ? SharedScaledPictures::Copy() : found->second.lock();
}

SharedScaledPictures::Copy kept(const Key &key, QImage pixels, qreal devicePixelRatio)
{
    pixels.setDevicePixelRatio(devicePixelRatio);
    // Handed over, so the pixmap keeps the pixels where they are.
    SharedScaledPictures::Copy copy(new QPixmap(QPixmap::fromImage(std::move(pixels))),
                                    [key](const QPixmap *last) {
                                        delete last;
                                        if (registry.isDestroyed())
                                            return;
                                        const auto entry = registry->find(key);
                                        if (entry != registry->end() && entry->second.expired())
                                            registry->erase(entry);
                                    });
    (*registry)[key] = copy;
    return copy;
}

SharedScaledPictures::Copy acquireWay(const QPixmap &source, const QSize &pixels,
                                      qreal devicePixelRatio, bool mirrored)
{
    const Key key(source.cacheKey(), pixels.width(), pixels.height(), devicePixelRatio, mirrored);
    if (SharedScaledPictures::Copy copy = held(key))
        return copy;
    Key otherWay = key;
    std::get<4>(otherWay) = !mirrored;
    if (const SharedScaledPictures::Copy other = held(otherWay))
        return kept(key, mirroredToPagesOfItsOwn(other->toImage()), devicePixelRatio);
    QImage own;
    {
        // The same smooth scaling QLabel applies to scaled contents.
        const QImage scaled =
            source.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        own = mirrored ? mirroredToPagesOfItsOwn(scaled) : copiedToPagesOfItsOwn(scaled);
    }
#ifdef __GLIBC__
    // The scaler's picture-sized result was freed into the heap's free top, which glibc keeps
    // up to twice its mmap threshold, a threshold that large decodes have raised.
    malloc_trim(0);
#endif
    return kept(key, std::move(own), devicePixelRatio);
}

} // namespace

SharedScaledPictures::Copy SharedScaledPictures::acquire(const QPixmap &source, const QSize &pixels,
                                                         qreal devicePixelRatio)
{
    return acquireWay(source, pixels, devicePixelRatio, false);
}

SharedScaledPictures::Copy SharedScaledPictures::acquireMirrored(const QPixmap &source,
                                                                 const QSize &pixels,
                                                                 qreal devicePixelRatio)
{
    return acquireWay(source, pixels, devicePixelRatio, true);
}

int SharedScaledPictures::copiesInUse()
{
    int count = 0;
    for (const auto &entry : *registry)
        count += entry.second.expired() ? 0 : 1;
    return count;
}
