// SPDX-License-Identifier: MIT
#include "bouncingsprites.h"

#include <QWidget>

void BouncingSprites::advance(QWidget &view)
{
    for (Sprite &s : sprites) {
        const QRect old = s.place;
        QPoint next = s.place.topLeft() + s.velocity;
        // In a view 1920 wide, a sprite 100 wide at x 1818 with velocity 4 would reach 1822; it
        // stops at 1820 and heads back at -4.
        if (next.x() < 0 || next.x() > view.width() - s.place.width()) {
            s.velocity.rx() = -s.velocity.x();
            // qMax keeps the range valid when the view is narrower than the sprite, which then
            // stays at 0.
            next.rx() = qBound(0, next.x(), qMax(0, view.width() - s.place.width()));
        }
        if (next.y() < 0 || next.y() > view.height() - s.place.height()) {
            s.velocity.ry() = -s.velocity.y();
            next.ry() = qBound(0, next.y(), qMax(0, view.height() - s.place.height()));
        }
        s.place.moveTopLeft(next);
        view.update(old);
        view.update(s.place);
    }
}
