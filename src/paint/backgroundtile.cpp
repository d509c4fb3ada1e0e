// SPDX-License-Identifier: MIT
#include "backgroundtile.h"

#include <QPainter>
#include <QWidget>

// Repeats one picture over the area to repaint, with tiles counted from the widget's origin.
// Drawing divides by the picture's size, so it needs a non-null picture, which this check
// includes.
bool BackgroundTile::drawsLikeTheStyleOn(const QWidget *widget) const
{
    return !picture.isNull() && !picture.hasAlphaChannel() && picture.devicePixelRatio() == 1.0 &&
           widget->devicePixelRatioF() == 1.0;
}

void BackgroundTile::draw(QPainter &painter, const QRect &rect) const
{
    const int w = picture.width();
    const int h = picture.height();
    // Steps back to the tile's edge: left 250 with width 100 starts at 200.
    const int firstX = rect.left() - rect.left() % w;
    const int firstY = rect.top() - rect.top() % h;
    for (int y = firstY; y <= rect.bottom(); y += h) {
        for (int x = firstX; x <= rect.right(); x += w) {
            const QRect piece = QRect(x, y, w, h) & rect;
            painter.drawPixmap(piece, picture, piece.translated(-x, -y));
        }
    }
}
