// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SIZEDREFERENCEVIEW_H
#define PELLMOOR_SIZEDREFERENCEVIEW_H

#include "bouncingsprites.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The memory reference for emojis of many sizes: one widget that paints sprites of any size
// over the tiled background, keeping one smooth-scaled copy of the picture per size in use.
// Told to turn, it shows the copy's mirror image for sprites moving right, as the game shows
// its emojis, from a second copy per size made up front.
class SizedReferenceView : public QWidget
{
public:
    enum class Sprites { FaceOneWay, Turn };

    explicit SizedReferenceView(const QImage &picture, Sprites sprites = Sprites::FaceOneWay);

    // Places a sprite of the given edge length with its velocity in pixels per frame.
    void addSprite(QPoint topLeft, int size, QPoint velocity);
    int copies() const { return scaled.size(); }
    // Moves every sprite one frame, bouncing off the edges, and marks the old and the new
    // place for repainting, as moving a child widget does.
    void advance();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture;
    QPixmap background;
    QHash<int, QPixmap> scaled;
    QHash<int, QPixmap> mirrored;
    bool turns = false;
    BouncingSprites sprites;
};

#endif
