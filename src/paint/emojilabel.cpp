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

bool EmojiLabel::drawsReflected(const QPixmap &shown, const QSize &pixels) const
{
    return qint64(pixels.width()) * pixels.height() >= reflectedFromPixels &&
           pairMirroredKey != 0 && shown.cacheKey() == pairMirroredKey;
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
    const bool reflected = drawsReflected(shown, pixels);
    const QPixmap &picture = scaledPicture(reflected ? pairPlain : shown, pixels);
    QPainter painter(this);
    if (reflected) {
        // Left and right swapped about the middle of the area.
        painter.translate(2 * area.x() + area.width(), 0);
        painter.scale(-1, 1);
    }
    style()->drawItemPixmap(&painter, area, alignment(), picture);
}

// The copy this label held is let go when its picture or size changed.
const QPixmap &EmojiLabel::scaledPicture(const QPixmap &source, const QSize &pixels)
{
    const qreal ratio = devicePixelRatioF();
    if (!scaled || scaledFrom != source.cacheKey() || scaled->size() != pixels ||
        scaled->devicePixelRatio() != ratio) {
        scaled.reset();
        scaled = SharedScaledPictures::acquire(source, pixels, ratio);
        scaledFrom = source.cacheKey();
    }
    return *scaled;
}
