// SPDX-License-Identifier: MIT
#include "emojilabel.h"

#include <QPainter>
#include <QPixmapCache>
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
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    const QPixmap &picture = scaledPicture(area.size() * devicePixelRatioF());
    QPainter painter(this);
    style()->drawItemPixmap(&painter, area, alignment(), picture);
}

const QPixmap &EmojiLabel::scaledPicture(const QSize &pixels)
{
    const QPixmap source = pixmap(Qt::ReturnByValue);
    if (scaledFrom == source.cacheKey() && scaled.size() == pixels)
        return scaled;
    const QString key = QStringLiteral("pellmoor-emoji-%1-%2x%3")
                            .arg(source.cacheKey())
                            .arg(pixels.width())
                            .arg(pixels.height());
    if (!QPixmapCache::find(key, &scaled)) {
        // The same smooth scaling QLabel applies to scaled contents.
        scaled = QPixmap::fromImage(
            source.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QPixmapCache::insert(key, scaled);
    }
    scaled.setDevicePixelRatio(devicePixelRatioF());
    scaledFrom = source.cacheKey();
    return scaled;
}
