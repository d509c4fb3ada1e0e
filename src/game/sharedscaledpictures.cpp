// SPDX-License-Identifier: MIT
#include "sharedscaledpictures.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <map>
#include <tuple>

namespace {

// The picture by its cache key, which every copy of one QPixmap shares, then the size.
using Key = std::tuple<qint64, int, int, qreal>;
using Registry = std::map<Key, std::weak_ptr<const QPixmap>>;

Q_GLOBAL_STATIC(Registry, registry)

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
    // The same smooth scaling QLabel applies to scaled contents. Handing the scaled image over
    // spares a second picture-sized buffer.
    QImage image = source.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto *scaled = new QPixmap(QPixmap::fromImage(std::move(image)));
    scaled->setDevicePixelRatio(devicePixelRatio);
    Copy copy(scaled, [key](const QPixmap *last) {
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
