// SPDX-License-Identifier: MIT
#include "emojilabel.h"

#include "sharedscaledpictures.h"

#include <QPainter>
#include <QStyle>

EmojiLabel::EmojiLabel(QWidget *parent) : QLabel(parent) {}

// The shortcut covers what an emoji label is: an enabled, frameless picture scaled to fill the
// label. Anything else is left to QLabel.
bool EmojiLabel::paintsPlainPicture() const
{
    return !pixmap(Qt::ReturnByValue).isNull() && hasScaledContents() && isEnabled() &&
           frameShape() == QFrame::NoFrame && margin() == 0;
}

void EmojiLabel::paintEvent(QPaintEvent *event)
{
    if (!paintsPlainPicture()) {
        scaled.reset();
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    const QPixmap &picture = scaledPicture(area.size() * devicePixelRatioF());
    QPainter painter(this);
    style()->drawItemPixmap(&painter, area, alignment(), picture);
}

// The copy this label held is let go when its picture or size changed.
const QPixmap &EmojiLabel::scaledPicture(const QSize &pixels)
{
    const QPixmap source = pixmap(Qt::ReturnByValue);
    const qreal ratio = devicePixelRatioF();
    if (!scaled || scaledFrom != source.cacheKey() || scaled->size() != pixels ||
        scaled->devicePixelRatio() != ratio) {
        scaled.reset();
        scaled = SharedScaledPictures::acquire(source, pixels, ratio);
        scaledFrom = source.cacheKey();
    }
    return *scaled;
}
