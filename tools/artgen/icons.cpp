// SPDX-License-Identifier: MIT
#include "artgen.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace artgen {

namespace {

// Every icon is drawn on a 64-unit grid in one flat style: solid fill, a lighter band
// across the top, a dark outline thick enough to survive scaling down to 24 pixels.
const QColor kInk(34, 38, 48);
const double kLine = 3.6;

QPainterPath capsule(QPointF centre, double length, double width, double angleDeg)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(-length / 2, -width / 2, length, width), width / 2, width / 2);
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angleDeg);
    return t.map(p);
}

QPainterPath circle(QPointF c, double r)
{
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

void flatShape(QPainter &p, const QPainterPath &shape, const QColor &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    // Lighter upper part: reads as a bit of volume without gradients.
    p.save();
    p.setClipPath(shape);
    const QRectF b = shape.boundingRect();
    p.setBrush(fill.lighter(128));
    p.drawRect(QRectF(b.left() - 1, b.top() - 1, b.width() + 2, b.height() * 0.42 + 1));
    p.restore();
    QPen pen(kInk, kLine);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void inkLine(QPainter &p, QPointF a, QPointF b, double width = kLine)
{
    QPen pen(kInk, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(a, b);
}

void drawClose(QPainter &p)
{
    const QPainterPath x = capsule({32, 32}, 50, 13, 45).united(capsule({32, 32}, 50, 13, -45));
    flatShape(p, x.simplified(), QColor(229, 72, 77));
}

void drawTrash(QPainter &p)
{
    QPainterPath body;
    body.moveTo(15, 21);
    body.lineTo(49, 21);
    body.lineTo(46, 57);
    body.quadTo(45.7, 59.5, 43, 59.5);
    body.lineTo(21, 59.5);
    body.quadTo(18.3, 59.5, 18, 57);
    body.closeSubpath();
    flatShape(p, body, QColor(120, 140, 164));
    for (double x : {25.0, 32.0, 39.0})
        inkLine(p, QPointF(x, 28), QPointF(x + (x - 32) * 0.08, 52), 3.0);

    QPainterPath handle;
    handle.addRoundedRect(QRectF(24, 5, 16, 9), 3, 3);
    flatShape(p, handle, QColor(96, 114, 138));
    QPainterPath lid;
    lid.addRoundedRect(QRectF(9, 11, 46, 9), 3, 3);
    flatShape(p, lid, QColor(96, 114, 138));
}

void drawGear(QPainter &p)
{
    const int teeth = 8;
    const double outer = 28.5, root = 21.5;
    QPainterPath g;
    for (int i = 0; i < teeth; ++i) {
        const double a0 = 2 * M_PI * i / teeth;
        const double step = 2 * M_PI / teeth;
        // Root arc, flank up, flat tooth top, flank down.
        const double pts[][2] = {{a0 - step * 0.5, root},
                                 {a0 - step * 0.21, root},
                                 {a0 - step * 0.13, outer},
                                 {a0 + step * 0.13, outer},
                                 {a0 + step * 0.21, root}};
        for (int k = 0; k < 5; ++k) {
            const QPointF q(32 + pts[k][1] * std::cos(pts[k][0]),
                            32 + pts[k][1] * std::sin(pts[k][0]));
            if (i == 0 && k == 0)
                g.moveTo(q);
            else
                g.lineTo(q);
        }
    }
    g.closeSubpath();
    // Odd-even fill turns the inner circle into the axle hole.
    g.addPath(circle({32, 32}, 8.5));
    flatShape(p, g, QColor(245, 158, 11));
    // Inner ring gives the hub some depth.
    QPen pen(kInk, 2.4);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 14.5, 14.5);
}

void drawTag(QPainter &p)
{
    // Drawn pointing left, then turned so the point with its eyelet faces the upper left.
    QPainterPath tag;
    tag.moveTo(-30, 0);
    tag.lineTo(-15, -15);
    tag.lineTo(22, -15);
    tag.quadTo(28, -15, 28, -9);
    tag.lineTo(28, 9);
    tag.quadTo(28, 15, 22, 15);
    tag.lineTo(-15, 15);
    tag.closeSubpath();
    tag.addPath(circle({-15, 0}, 5));
    QTransform t;
    t.translate(32, 32);
    t.rotate(45);
    const QPainterPath shape = t.map(tag);
    flatShape(p, shape, QColor(52, 195, 143));
    // A couple of printed lines on the label.
    QPen pen(kInk, 3.0);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(t.map(QPointF(-1, -5)), t.map(QPointF(18, -5)));
    p.drawLine(t.map(QPointF(-1, 5)), t.map(QPointF(12, 5)));
}

void drawBag(QPainter &p)
{
    // Handle first, so the bag body covers its ends.
    QPen handlePen(kInk, 9.0);
    handlePen.setCapStyle(Qt::RoundCap);
    p.setPen(handlePen);
    p.setBrush(Qt::NoBrush);
    QPainterPath h;
    h.moveTo(22, 26);
    h.cubicTo(22, 4, 42, 4, 42, 26);
    p.drawPath(h);
    QPen inner(QColor(150, 120, 250), 3.4);
    inner.setCapStyle(Qt::RoundCap);
    p.setPen(inner);
    p.drawPath(h);

    QPainterPath body;
    body.moveTo(12, 21);
    body.lineTo(52, 21);
    body.lineTo(55, 55);
    body.quadTo(55.3, 59.5, 51, 59.5);
    body.lineTo(13, 59.5);
    body.quadTo(8.7, 59.5, 9, 55);
    body.closeSubpath();
    flatShape(p, body, QColor(124, 92, 246));
    // Eyelets where the handle meets the bag.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(22, 29), 3.2, 3.2);
    p.drawEllipse(QPointF(42, 29), 3.2, 3.2);
}

void drawChain(QPainter &p)
{
    const QColor steel(77, 157, 224);
    // A link seen flat and the next one seen edge-on, threaded through its eye: the way a
    // chain looks, and it stays clear when small. Positions run along the chain (s).
    const QPointF along(M_SQRT1_2, -M_SQRT1_2);
    const double first = -12, second = 12;
    auto at = [&](double s) { return QPointF(32, 32) + along * s; };

    QPainterPath ring = capsule(at(first), 36, 22, -45);
    ring.addPath(capsule(at(first), 20, 8, -45));
    flatShape(p, ring, steel);

    const QPainterPath edge = capsule(at(second), 36, 11, -45);
    flatShape(p, edge, steel);
    // The slit of the edge-on link.
    inkLine(p, at(second - 9), at(second + 9), 2.6);
}

} // namespace

QImage drawIcon(Icon icon, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 64.0, size / 64.0);
    switch (icon) {
    case Icon::Close:
        drawClose(p);
        break;
    case Icon::Trash:
        drawTrash(p);
        break;
    case Icon::Gear:
        drawGear(p);
        break;
    case Icon::Tag:
        drawTag(p);
        break;
    case Icon::Bag:
        drawBag(p);
        break;
    case Icon::Chain:
        drawChain(p);
        break;
    }
    p.end();
    return toStraightRgba(img);
}

} // namespace artgen
