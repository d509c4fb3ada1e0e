// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_REFERENCEVIEW_H
#define PELLMOOR_REFERENCEVIEW_H

#include "bouncingsprites.h"

#include <QPixmap>
#include <QWidget>

// The least a renderer of the game's picture has to do: one widget that paints pre-scaled
// sprites over the background in its own paintEvent. The benchmarks measure the game against
// it.
class ReferenceView : public QWidget
{
public:
    enum class Background {
        // Decoded once and tiled by paintEvent.
        Tiled,
        // The game window's own style sheet; the style draws it before paintEvent.
        StyleSheet,
    };

    explicit ReferenceView(Background background);

    // Tiles another picture from the next paint on, as a background decoded ahead would.
    void setBackground(const QPixmap &picture);
    // Pre-scales the picture to the sprite size once; painting then only copies pixels.
    void setSprite(const QImage &picture, int size);
    // Places a sprite with its velocity in pixels per frame.
    void addSprite(QPoint topLeft, QPoint velocity);
    int spriteCount() const { return sprites.count(); }
    // Moves every sprite one frame, bouncing off the edges, and marks the old and the new
    // place for repainting, as moving a child widget does.
    void advance();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap background;
    QPixmap sprite;
    BouncingSprites sprites;
};

#endif
