// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SHAREDSCALEDPICTURES_H
#define PELLMOOR_SHAREDSCALEDPICTURES_H

#include <QtGlobal>

#include <memory>

class QPixmap;
class QSize;

// Smooth-scaled copies of the emoji pictures, one per picture, size and way in use, shared by
// every label that shows it. A copy lives as long as some label holds it and is dropped when
// the last one lets go: at the largest settings a thousand emojis of a few hundred sizes would
// otherwise keep a thousand copies, far more than any pixmap cache holds.
class SharedScaledPictures
{
public:
    using Copy = std::shared_ptr<const QPixmap>;

    // The source scaled to the given size in device pixels, with the given device pixel ratio:
    // the copy another holder already has, or a new one.
    static Copy acquire(const QPixmap &source, const QSize &pixels, qreal devicePixelRatio);
    // That copy's exact mirror image, left to right. Each of the two is made by mirroring the
    // other where someone holds it, so turning an emoji never scales its picture again.
    static Copy acquireMirrored(const QPixmap &source, const QSize &pixels, qreal devicePixelRatio);
    // How many copies someone holds.
    static int copiesInUse();
};

#endif
