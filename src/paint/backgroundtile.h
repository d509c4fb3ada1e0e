// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_BACKGROUNDTILE_H
#define PELLMOOR_BACKGROUNDTILE_H

#include <QPixmap>

class QPainter;
class QRect;
class QWidget;

// A background picture repeated from a widget's top-left corner, as a style sheet's
// background-image draws it, copied into the parts to repaint in plain blits.
class BackgroundTile
{
public:
    BackgroundTile() = default;
    explicit BackgroundTile(const QPixmap &picture) : picture(picture) {}

    // Whether the tile draws exactly what the style would on the widget: an opaque picture at
    // one device pixel per pixel.
    bool drawsLikeTheStyleOn(const QWidget *widget) const;
    void draw(QPainter &painter, const QRect &rect) const;

private:
    QPixmap picture;
};

#endif
