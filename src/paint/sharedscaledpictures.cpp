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

// The picture by its cache key, which every copy of one QPixmap shares, then the size.
using Key = std::tuple<qint64, int, int, qreal>;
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

} // namespace

SharedScaledPictures::Copy SharedScaledPictures::acquire(const QPixmap &source, const QSize &pixels,
                                                         qreal devicePixelRatio)
{
    const Key key(source.cacheKey(), pixels.width(), pixels.height(), devicePixelRatio);
    Registry &copies = *registry;
    const auto found = copies.find(key);
    if (found != copies.end()) {
        if (Copy copy = found->second.lock())
            return copy;
    }
    // The same smooth scaling QLabel applies to scaled contents. The image is handed over, so
    // the pixmap keeps its pixels where they are.
    QImage image = inPagesOfItsOwn(
        source.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    image.setDevicePixelRatio(devicePixelRatio);
#ifdef __GLIBC__
    // The scaler's picture-sized result was freed into the heap's free top, which glibc keeps
    // up to twice its mmap threshold: after the congratulation picture's 32 MB decode, 64 MB.
    malloc_trim(0);
#endif
    Copy copy(new QPixmap(QPixmap::fromImage(std::move(image))), [key](const QPixmap *last) {
        delete last;
        if (registry.isDestroyed())
            return;
        const auto entry = registry->find(key);
        if (entry != registry->end() && entry->second.expired())
            registry->erase(entry);
    });
    copies[key] = copy;
    return copy;
}

int SharedScaledPictures::copiesInUse()
{
    int count = 0;
    for (const auto &entry : *registry)
        count += entry.second.expired() ? 0 : 1;
    return count;
}
