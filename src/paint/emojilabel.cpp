// SPDX-License-Identifier: MIT
#include "emojilabel.h"

#include "sharedscaledpictures.h"

#include <QPainter>
#include <QStyle>

EmojiLabel::EmojiLabel(QWidget *parent) : QLabel(parent) {}

void EmojiLabel::setMirrorPair(const QPixmap &plain, const QPixmap &mirrored)
{
    pairPlain = plain;
    pairMirroredKey = plain.isNull() || mirrored.isNull() ? 0 : mirrored.cacheKey();
    update();
}

// The shortcut covers what an emoji label is: an enabled, frameless picture scaled to fill the
// label. Anything else is left to QLabel.
bool EmojiLabel::paintsPlainPicture(const QPixmap &shown) const
{
    return !shown.isNull() && hasScaledContents() && isEnabled() &&
           frameShape() == QFrame::NoFrame && margin() == 0;
}

bool EmojiLabel::mirrorsPlainCopy(const QPixmap &shown, const QSize &pixels) const
{
    return qint64(pixels.width()) * pixels.height() >= mirroredFromPixels && pairMirroredKey != 0 &&
           shown.cacheKey() == pairMirroredKey;
}

void EmojiLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap shown = pixmap(Qt::ReturnByValue);
    if (!paintsPlainPicture(shown)) {
        scaled.reset();
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    const QSize pixels = area.size() * devicePixelRatioF();
    const QPixmap &picture = mirrorsPlainCopy(shown, pixels)
                                 ? scaledPicture(pairPlain, pixels, true)
                                 : scaledPicture(shown, pixels, false);
    QPainter painter(this);
    style()->drawItemPixmap(&painter, area, alignment(), picture);
}

// The copy this label held is let go when its picture, way or size changed, once the new one
// is made: a label that turns hands its old copy to the mirroring.
const QPixmap &EmojiLabel::scaledPicture(const QPixmap &source, const QSize &pixels, bool mirrored)
{
    const qreal ratio = devicePixelRatioF();
    if (!scaled || scaledFrom != source.cacheKey() || scaledMirrored != mirrored ||
        scaled->size() != pixels || scaled->devicePixelRatio() != ratio) {
        scaled = mirrored ? SharedScaledPictures::acquireMirrored(source, pixels, ratio)
                          : SharedScaledPictures::acquire(source, pixels, ratio);
        scaledFrom = source.cacheKey();
        scaledMirrored = mirrored;
    }
    return *scaled;
}
