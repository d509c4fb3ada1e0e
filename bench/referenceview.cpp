// SPDX-License-Identifier: MIT
#include "referenceview.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

ReferenceView::ReferenceView(Background mode)
{
    if (mode == Background::StyleSheet) {
        setObjectName(QStringLiteral("MainWindow"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral(
            "#MainWindow { background-image: url(:/Background/praedestinatio.jpg);}"));
    } else {
        background = QPixmap(QStringLiteral(":/Background/praedestinatio.jpg"));
    }
}

void ReferenceView::setSprite(const QImage &picture, int size)
{
    sprite = QPixmap::fromImage(
        picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void ReferenceView::addSprite(QPoint topLeft, QPoint velocity)
{
    sprites.append({QRect(topLeft, sprite.size()), velocity});
}

void ReferenceView::advance()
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

void ReferenceView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (!background.isNull()) {
        const QPoint offset(dirty.x() % background.width(), dirty.y() % background.height());
        painter.drawTiledPixmap(dirty, background, offset);
    }
    for (const Sprite &s : qAsConst(sprites)) {
        if (dirty.intersects(s.place))
            painter.drawPixmap(s.place.topLeft(), sprite);
    }
}
