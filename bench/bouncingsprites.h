// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_BOUNCINGSPRITES_H
#define PELLMOOR_BOUNCINGSPRITES_H

#include <QPoint>
#include <QRect>
#include <QVector>

class QWidget;

// The sprites of a reference painter: squares that fly straight and bounce off the view's
// edges.
class BouncingSprites
{
public:
    struct Sprite
    {
        QRect place;
        QPoint velocity;
    };

    void add(const QRect &place, QPoint velocity) { sprites.append({place, velocity}); }
    int count() const { return sprites.size(); }
    const QVector<Sprite> &all() const { return sprites; }
    // Moves every sprite one frame inside the view and marks the old and the new place for
    // repainting, as moving a child widget does.
    void advance(QWidget &view);

private:
    QVector<Sprite> sprites;
};

#endif
