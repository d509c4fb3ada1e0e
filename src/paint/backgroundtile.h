// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_BACKGROUNDTILE_H
#define PELLMOOR_BACKGROUNDTILE_H

#include <QPixmap>
#include <QPoint>

class QPainter;
class QRect;
class QWidget;

// A widget's styled background when the style draws it as one opaque picture repeated over
// the whole widget, as the game's background style sheets do. The style is asked to paint onto
// a device that only takes notes, so the picture is the style's own (shared, not copied) and
// drawn where the style would draw it; anything else the style might draw makes it null.
class BackgroundTile
{
public:
    static BackgroundTile of(QWidget *widget);

    bool isNull() const { return picture.isNull(); }
    // Copies the picture's pixels into the rectangle, tile by tile, in plain blits.
    void draw(QPainter &painter, const QRect &rect) const;

private:
    QPixmap picture;
    // The widget point where a tile's top-left corner lies.
    QPoint origin;
};

#endif
