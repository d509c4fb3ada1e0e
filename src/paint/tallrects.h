// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_TALLRECTS_H
#define PELLMOOR_TALLRECTS_H

#include <QRect>
#include <QVector>

class QRegion;

// The region as rectangles that lie inside it and together cover it, fewer than the region's
// own: QRegion cuts every rectangle at each band where any edge starts or ends, and here a
// rectangle grows downwards for as long as the bands below continue it with the same left and
// right edges. They may not overlap; their union is the region.
QVector<QRect> tallRects(const QRegion &region);

#endif
