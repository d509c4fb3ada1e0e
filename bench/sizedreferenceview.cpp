// SPDX-License-Identifier: MIT
#include "sizedreferenceview.h"

#include <QPaintEvent>
#include <QPainter>

SizedReferenceView::SizedReferenceView(const QImage &picture, Sprites sprites)
    : picture(picture), background(QStringLiteral(":/Background/praedestinatio.jpg")),
      turns(sprites == Sprites::Turn)
{
}

void SizedReferenceView::addSprite(QPoint topLeft, int size, QPoint velocity)
{
    // Sprites of equal size share one copy, scaled from the full picture rather than from another
    // copy, so no smoothing adds up.
    if (!scaled.contains(size))
        scaled.insert(size, QPixmap::fromImage(picture.scaled(size, size, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation)));
    // Flips the copy stored just above, so this step has to follow it.
    if (turns && !mirrored.contains(size))
        mirrored.insert(size,
                        QPixmap::fromImage(scaled.value(size).toImage().mirrored(true, false)));
    sprites.add(QRect(topLeft, QSize(size, size)), velocity);
}

void SizedReferenceView::advance()
{
    sprites.advance(*this);
}

void SizedReferenceView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const QPoint offset(dirty.x() % background.width(), dirty.y() % background.height());
    painter.drawTiledPixmap(dirty, background, offset);
    for (const BouncingSprites::Sprite &s : sprites.all()) {
        if (!dirty.intersects(s.place))
            continue;
        // A sprite with no horizontal speed counts as not moving right and keeps the plain copy.
        const bool right = turns && s.velocity.x() > 0;
        // The place's width is the size addSprite used as the key, so the lookup finds the copy
        // made there; a sprite added with size 250 fetches copy 250.
        painter.drawPixmap(s.place.topLeft(), (right ? mirrored : scaled).value(s.place.width()));
    }
}
