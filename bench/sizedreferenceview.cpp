// SPDX-License-Identifier: MIT
#include "sizedreferenceview.h"

#include <QPaintEvent>
#include <QPainter>

SizedReferenceView::SizedReferenceView(const QImage &picture)
    : picture(picture), background(QStringLiteral(":/Background/praedestinatio.jpg"))
{
}

void SizedReferenceView::addSprite(QPoint topLeft, int size, QPoint velocity)
{
    if (!scaled.contains(size))
        scaled.insert(size, QPixmap::fromImage(picture.scaled(size, size, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation)));
    sprites.append({QRect(topLeft, QSize(size, size)), velocity});
}

void SizedReferenceView::advance()
{
    for (Sprite &s : sprites) {
        const QRect old = s.place;
        QPoint next = s.place.topLeft() + s.velocity;
        if (next.x() < 0 || next.x() > width() - s.place.width()) {
            s.velocity.rx() = -s.velocity.x();
            next.rx() = qBound(0, next.x(), qMax(0, width() - s.place.width()));
        }
        if (next.y() < 0 || next.y() > height() - s.place.height()) {
            s.velocity.ry() = -s.velocity.y();
            next.ry() = qBound(0, next.y(), qMax(0, height() - s.place.height()));
        }
        s.place.moveTopLeft(next);
        update(old);
        update(s.place);
    }
}

void SizedReferenceView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const QPoint offset(dirty.x() % background.width(), dirty.y() % background.height());
    painter.drawTiledPixmap(dirty, background, offset);
    for (const Sprite &s : qAsConst(sprites)) {
        if (dirty.intersects(s.place))
            painter.drawPixmap(s.place.topLeft(), scaled.value(s.place.width()));
    }
}
