// SPDX-License-Identifier: MIT
#include "artgen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace artgen {

namespace {

// Everything on the faces is laid out in units of the face radius, centre at the origin,
// y pointing down, so one drawing serves every pixel size.
void beginUnitFace(QPainter &p, int w, int h, double radiusPx)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(w / 2.0, h / 2.0);
    p.scale(radiusPx, radiusPx);
}

QPen roundPen(const QColor &c, double width)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void glossHighlight(QPainter &p, QPointF centre, double rx, double ry, double angle, int alpha)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    QLinearGradient g(0, -ry, 0, ry);
    g.setColorAt(0.0, QColor(255, 255, 255, alpha));
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), rx, ry);
    p.restore();
}

void blush(QPainter &p, QPointF centre, double rx, double ry, const QColor &c)
{
    QRadialGradient g(centre, rx);
    QColor edge = c;
    edge.setAlpha(0);
    g.setColorAt(0.0, c);
    g.setColorAt(1.0, edge);
    p.save();
    p.translate(centre);
    p.scale(1.0, ry / rx);
    p.translate(-centre);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, rx, rx);
    p.restore();
}

// A half-lidded eye: flat, slightly slanted upper lid over a curved lower lid, the iris
// pushed into the left corner. That sideways glance is what makes the face sly.
void slyEye(QPainter &p, QPointF c, double halfWidth, double depth, double slant, const QColor &ink,
            double lineWidth)
{
    const QPointF left(c.x() - halfWidth, c.y() - slant);
    const QPointF right(c.x() + halfWidth, c.y() + slant);
    QPainterPath white;
    white.moveTo(left);
    white.lineTo(right);
    white.cubicTo(QPointF(c.x() + halfWidth * 0.55, c.y() + depth * 1.25),
                  QPointF(c.x() - halfWidth * 0.55, c.y() + depth * 1.25), left);
    white.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 252));
    p.drawPath(white);

    p.save();
    p.setClipPath(white, Qt::IntersectClip);
    const double ir = depth * 0.95;
    const QPointF irisCentre(left.x() + ir * 0.95, c.y() + depth * 0.12);
    QRadialGradient ig(irisCentre + QPointF(-ir * 0.2, -ir * 0.3), ir * 1.2);
    ig.setColorAt(0.0, QColor(120, 70, 30));
    ig.setColorAt(1.0, QColor(45, 22, 8));
    p.setBrush(ig);
    p.drawEllipse(irisCentre, ir, ir);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(irisCentre + QPointF(ir * 0.35, -ir * 0.05), ir * 0.26, ir * 0.26);
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(ink, lineWidth * 0.8));
    p.drawPath(white);
    // Heavy upper lid, overshooting a little at the outer corner.
    p.setPen(roundPen(ink, lineWidth * 1.5));
    const QPointF dir = (right - left) / (2.0 * halfWidth);
    p.drawLine(left - dir * lineWidth * 0.4, right + dir * lineWidth * 1.2);
}

void brow(QPainter &p, QPointF a, QPointF ctrl, QPointF b, double thick, const QColor &ink)
{
    // Tapered stroke: a crescent between two quadratic curves.
    const QPointF lift(0, -thick);
    QPainterPath path;
    path.moveTo(a);
    path.quadTo(ctrl + lift, b);
    path.quadTo(ctrl - lift * 0.2, a);
    path.closeSubpath();
    p.setPen(roundPen(ink, thick * 0.35));
    p.setBrush(ink);
    p.drawPath(path);
}

} // namespace

QImage drawSlyFace(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // 0.472 of the width leaves about 30 % of the square clear at the corners.
    const double radius = width * 0.4718;
    beginUnitFace(p, width, height, radius);

    const QColor ink(92, 48, 10);
    const double line = 0.036;

    // Outline disc, then the glossy ball inside it.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    QRadialGradient ball(QPointF(-0.25, -0.35), 1.35, QPointF(-0.38, -0.5));
    ball.setColorAt(0.0, QColor(255, 250, 190));
    ball.setColorAt(0.35, QColor(255, 222, 70));
    ball.setColorAt(0.72, QColor(252, 186, 22));
    ball.setColorAt(1.0, QColor(226, 120, 0));
    p.setBrush(ball);
    p.drawEllipse(QPointF(0, 0), 0.952, 0.952);

    // Warm reflected light along the lower right rim: a ring gradient centred a little up
    // and left, so it is widest at the bottom right.
    {
        QRadialGradient rim(QPointF(-0.07, -0.08), 1.02);
        rim.setColorAt(0.0, QColor(255, 214, 120, 0));
        rim.setColorAt(0.86, QColor(255, 214, 120, 0));
        rim.setColorAt(0.95, QColor(255, 222, 140, 150));
        rim.setColorAt(1.0, QColor(255, 222, 140, 60));
        p.setBrush(rim);
        p.drawEllipse(QPointF(0, 0), 0.952, 0.952);
    }

    // The features sit left of centre: the face is turned towards the left.
    blush(p, QPointF(-0.66, 0.18), 0.2, 0.12, QColor(255, 96, 70, 120));
    blush(p, QPointF(0.5, 0.22), 0.22, 0.13, QColor(255, 96, 70, 110));

    slyEye(p, QPointF(-0.43, -0.2), 0.25, 0.16, 0.025, ink, line);
    slyEye(p, QPointF(0.24, -0.2), 0.27, 0.17, 0.035, ink, line);
    brow(p, QPointF(-0.7, -0.42), QPointF(-0.48, -0.58), QPointF(-0.2, -0.47), 0.07, ink);
    brow(p, QPointF(0.02, -0.5), QPointF(0.28, -0.62), QPointF(0.54, -0.47), 0.07, ink);

    // The grin: wide, open, its left corner tucked up into the cheek.
    const QPointF lc(-0.66, 0.2);
    const QPointF rc(0.5, 0.34);
    QPainterPath mouth;
    mouth.moveTo(lc);
    mouth.cubicTo(QPointF(-0.35, 0.33), QPointF(0.1, 0.37), rc);
    mouth.cubicTo(QPointF(0.36, 0.74), QPointF(-0.42, 0.74), lc);
    mouth.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 28, 18));
    p.drawPath(mouth);
    p.save();
    p.setClipPath(mouth);
    // Teeth along the upper lip and a tongue at the bottom.
    QPainterPath teeth;
    teeth.moveTo(lc + QPointF(-0.1, -0.1));
    teeth.lineTo(rc + QPointF(0.1, -0.1));
    teeth.lineTo(rc + QPointF(0.0, 0.09));
    teeth.cubicTo(QPointF(0.1, 0.5), QPointF(-0.35, 0.46), lc + QPointF(0.0, 0.07));
    teeth.closeSubpath();
    p.setBrush(QColor(255, 253, 245));
    p.drawPath(teeth);
    QRadialGradient tg(QPointF(-0.1, 0.72), 0.38);
    tg.setColorAt(0.0, QColor(255, 120, 120));
    tg.setColorAt(1.0, QColor(214, 60, 70));
    p.setBrush(tg);
    p.drawEllipse(QPointF(-0.08, 0.75), 0.36, 0.2);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(ink, line * 1.15));
    p.drawPath(mouth);
    // Smirk creases: the left one curls up higher than the right.
    p.setPen(roundPen(ink, line));
    QPainterPath creaseL;
    creaseL.moveTo(lc + QPointF(0.06, -0.1));
    creaseL.quadTo(lc + QPointF(-0.05, -0.02), lc + QPointF(0.02, 0.08));
    p.drawPath(creaseL);
    QPainterPath creaseR;
    creaseR.moveTo(rc + QPointF(-0.03, -0.06));
    creaseR.quadTo(rc + QPointF(0.06, 0.0), rc + QPointF(0.02, 0.08));
    p.drawPath(creaseR);

    // Gloss: a broad soft window reflection and a small sharp glint.
    glossHighlight(p, QPointF(-0.38, -0.72), 0.36, 0.15, -28, 215);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(0.02, -0.84), 0.045, 0.03);
    p.end();
    return toStraightRgba(img);
}

QImage drawCheekyFace(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const double radius = size * 0.4985;
    beginUnitFace(p, size, size, radius);

    // A squircle rather than a circle: fuller, and about 19 % of the square stays clear.
    auto squircle = [](double r, double n) {
        QPainterPath path;
        const int steps = 256;
        for (int i = 0; i <= steps; ++i) {
            const double t = 2.0 * M_PI * i / steps;
            const double c = std::cos(t), s = std::sin(t);
            const double x = r * std::copysign(std::pow(std::fabs(c), 2.0 / n), c);
            const double y = r * std::copysign(std::pow(std::fabs(s), 2.0 / n), s);
            if (i == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        path.closeSubpath();
        return path;
    };
    const double n = 2.2;
    const QColor ink(20, 36, 84);
    const double line = 0.045;

    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(squircle(1.0, n));
    QRadialGradient ball(QPointF(-0.2, -0.3), 1.4, QPointF(-0.35, -0.5));
    ball.setColorAt(0.0, QColor(214, 246, 255));
    ball.setColorAt(0.35, QColor(118, 206, 255));
    ball.setColorAt(0.75, QColor(52, 146, 240));
    ball.setColorAt(1.0, QColor(30, 92, 196));
    p.setBrush(ball);
    p.drawPath(squircle(0.94, n));

    blush(p, QPointF(-0.6, 0.2), 0.2, 0.12, QColor(255, 110, 160, 130));
    blush(p, QPointF(0.6, 0.2), 0.2, 0.12, QColor(255, 110, 160, 130));

    // Winking left eye: a happy closed arch.
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(ink, line * 1.6));
    QPainterPath wink;
    wink.moveTo(-0.6, -0.14);
    wink.quadTo(-0.4, -0.44, -0.18, -0.16);
    p.drawPath(wink);

    // Open right eye, looking up at the player.
    p.setPen(roundPen(ink, line));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(0.38, -0.24), 0.2, 0.24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 26, 60));
    p.drawEllipse(QPointF(0.36, -0.3), 0.115, 0.135);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(0.4, -0.35), 0.04, 0.045);

    // Brows: one arched in mischief.
    p.setPen(roundPen(ink, line * 1.3));
    p.setBrush(Qt::NoBrush);
    QPainterPath b1;
    b1.moveTo(-0.66, -0.5);
    b1.quadTo(-0.42, -0.62, -0.18, -0.5);
    p.drawPath(b1);
    QPainterPath b2;
    b2.moveTo(0.18, -0.6);
    b2.quadTo(0.38, -0.78, 0.6, -0.62);
    p.drawPath(b2);

    // Wide grin with the tongue stuck out past the lower lip.
    QPainterPath mouth;
    mouth.moveTo(-0.56, 0.12);
    mouth.cubicTo(-0.2, 0.26, 0.2, 0.26, 0.56, 0.12);
    mouth.cubicTo(0.48, 0.62, -0.48, 0.62, -0.56, 0.12);
    mouth.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 20, 40));
    p.drawPath(mouth);
    p.save();
    p.setClipPath(mouth);
    p.setBrush(QColor(255, 255, 255));
    QPainterPath teeth;
    teeth.moveTo(-0.6, 0.05);
    teeth.lineTo(0.6, 0.05);
    teeth.lineTo(0.6, 0.2);
    teeth.cubicTo(0.2, 0.34, -0.2, 0.34, -0.6, 0.2);
    teeth.closeSubpath();
    p.drawPath(teeth);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(ink, line));
    p.drawPath(mouth);

    QPainterPath tongue;
    tongue.moveTo(-0.08, 0.36);
    tongue.cubicTo(-0.1, 0.62, -0.04, 0.8, 0.16, 0.8);
    tongue.cubicTo(0.36, 0.8, 0.4, 0.62, 0.36, 0.34);
    tongue.closeSubpath();
    QLinearGradient tg(0, 0.36, 0, 0.8);
    tg.setColorAt(0.0, QColor(236, 70, 100));
    tg.setColorAt(1.0, QColor(255, 130, 150));
    p.setBrush(tg);
    p.setPen(roundPen(ink, line));
    p.drawPath(tongue);
    p.setPen(roundPen(QColor(190, 40, 80), line * 0.7));
    QPainterPath groove;
    groove.moveTo(0.14, 0.44);
    groove.lineTo(0.15, 0.64);
    p.drawPath(groove);

    glossHighlight(p, QPointF(-0.4, -0.74), 0.34, 0.13, -22, 200);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 190));
    p.drawEllipse(QPointF(0.05, -0.86), 0.04, 0.028);
    p.end();
    return toStraightRgba(img);
}

QImage toStraightRgba(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace artgen
