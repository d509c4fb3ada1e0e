// SPDX-License-Identifier: MIT
#include "sharedscaledpictures.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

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
// holes that stay resident.
QImage inPagesOfItsOwn(QImage image)
{
#ifdef Q_OS_UNIX
    // The mapping's length sits in front of the pixels, where the cleanup finds it.
    constexpr size_t header = 64;
    const size_t bytes = size_t(image.sizeInBytes());
    void *mapping =
        mmap(nullptr, header + bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return image;
    *static_cast<size_t *>(mapping) = header + bytes;
    uchar *pixels = static_cast<uchar *>(mapping) + header;
    std::memcpy(pixels, image.constBits(), bytes);
    return QImage(
        pixels, image.width(), image.height(), image.bytesPerLine(), image.format(),
        [](void *pages) { munmap(pages, *static_cast<size_t *>(pages)); }, mapping);
#else
    return image;
#endif
}

SharedScaledPictures::Copy held(const Key &key)
{
    const auto found = registry->find(key);
    return found == registry->end() ? SharedScaledPictures::Copy() : found->second.lock();
}

SharedScaledPictures::Copy kept(const Key &key, QImage image, qreal devicePixelRatio)
{
    // Handed over, so the pixmap keeps the pixels where they are.
    QImage pixels = inPagesOfItsOwn(std::move(image));
    pixels.setDevicePixelRatio(devicePixelRatio);
#ifdef __GLIBC__
    // The picture-sized result of the scaler or the mirror was freed into the heap's free top,
    // which glibc keeps up to twice its mmap threshold: after the congratulation picture's
    // 32 MB decode, 64 MB.
    malloc_trim(0);
#endif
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
    if (const SharedScaledPictures::Copy other = held(otherWay)) {
        const QImage otherPixels = other->toImage();
        return kept(key, otherPixels.mirrored(true, false), devicePixelRatio);
    }
    // The same smooth scaling QLabel applies to scaled contents.
    QImage image = source.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (mirrored)
        image = image.mirrored(true, false);
    return kept(key, std::move(image), devicePixelRatio);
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
