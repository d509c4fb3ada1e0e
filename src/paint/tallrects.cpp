// SPDX-License-Identifier: MIT
#include "tallrects.h"

#include <QRegion>

#include <algorithm>

namespace {

// Rectangles of one band continue those of the band above that end right above them with the
// same edges; the others are complete.
void addBand(const QVector<QRect> &band, QVector<QRect> &open, QVector<QRect> &done)
{
    QVector<QRect> continued;
    continued.reserve(band.size());
    for (const QRect &rect : band) {
        const auto above = std::find_if(open.begin(), open.end(), [&](const QRect &o) {
            return o.left() == rect.left() && o.right() == rect.right() &&
                   o.bottom() + 1 == rect.top();
        });
        if (above == open.end()) {
            continued.append(rect);
            continue;
        }
        QRect grown = *above;
        grown.setBottom(rect.bottom());
        continued.append(grown);
        open.erase(above);
    }
    done += open;
    open = continued;
}

} // namespace

QVector<QRect> tallRects(const QRegion &region)
{
    QVector<QRect> done;
    QVector<QRect> open;
    QVector<QRect> band;
    for (const QRect &rect : region) {
        // QRegion lists its rectangles band by band, top to bottom, left to right in a band.
        if (!band.isEmpty() && band.first().top() != rect.top()) {
            addBand(band, open, done);
            band.clear();
        }
        band.append(rect);
    }
    addBand(band, open, done);
    done += open;
    return done;
}
