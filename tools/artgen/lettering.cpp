// SPDX-License-Identifier: MIT
#include "artgen.h"
#include "noise.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace artgen {

namespace {

// Paints the heart and lettering pictures and a dark background, each into a fresh image of the
// requested size. Shapes are built as vector paths with sizes taken as fractions of the width or
// height, then stroked and filled in layers from back to front. The painted pictures use a
// premultiplied image and leave through toStraightRgba, while the background writes its pixels
// directly. The heart helper supplies geometry only; its callers choose pen and brush.
QPainterPath heartPath(QPointF centre, double size)
{
    // Two lobes and a point; size is the full width.
    const double s = size / 2.0;
    const double cx = centre.x(), cy = centre.y();
    QPainterPath p;
    // All offsets are multiples of s. With size 100, s is 50: the sides reach 50 left and right,
    // the point lies 47.5 below the centre, the lobes top out 47.5 above it and the notch between
    // them sits 27.5 above.
    p.moveTo(cx, cy + s * 0.95);
    p.cubicTo(cx - s * 0.35, cy + s * 0.6, cx - s * 1.0, cy + s * 0.2, cx - s * 1.0, cy - s * 0.3);
    p.cubicTo(cx - s * 1.0, cy - s * 0.75, cx - s * 0.6, cy - s * 0.95, cx - s * 0.5,
              cy - s * 0.95);
    p.cubicTo(cx - s * 0.22, cy - s * 0.95, cx - s * 0.05, cy - s * 0.8, cx, cy - s * 0.55);
    p.cubicTo(cx + s * 0.05, cy - s * 0.8, cx + s * 0.22, cy - s * 0.95, cx + s * 0.5,
              cy - s * 0.95);
    p.cubicTo(cx + s * 0.6, cy - s * 0.95, cx + s * 1.0, cy - s * 0.75, cx + s * 1.0, cy - s * 0.3);
    p.cubicTo(cx + s * 1.0, cy + s * 0.2, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95);
    p.closeSubpath();
    return p;
}

void glossyHeart(QPainter &p, QPointF c, double size, double outline, double rotation = 0)
{
    p.save();
    // With the origin at the heart's centre, gradient, outline and glint share local coordinates,
    // so the highlight turns with the heart.
    p.translate(c);
    p.rotate(rotation);
    const QPainterPath h = heartPath({0, 0}, size);
    QRadialGradient g(QPointF(-size * 0.18, -size * 0.2), size * 0.75);
    g.setColorAt(0.0, QColor(255, 120, 140));
    g.setColorAt(0.6, QColor(232, 32, 70));
    g.setColorAt(1.0, QColor(168, 10, 50));
    // The pen straddles the path, so the painted heart is wider than size by one outline width.
    QPen pen(QColor(80, 6, 26), outline);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(g);
    p.drawPath(h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.save();
    p.translate(-size * 0.24, -size * 0.26);
    p.rotate(-35);
    p.drawEllipse(QPointF(0, 0), size * 0.12, size * 0.06);
    p.restore();
    p.restore();
}

QFont pickFont(const QString &family, QFont::Weight weight, bool italic, double pixelSize)
{
    QFont f(family);
    f.setWeight(weight);
    f.setItalic(italic);
    // QFont takes whole pixels only, so a height of 250 at a factor of 0.25 asks for 63 rather
    // than 62.5.
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

// Dark halo, light rim, then the fill: readable on black space and on a pale morning sky.
void drawLettering(QPainter &p, const QPainterPath &text, const QBrush &fill, double unit)
{
    // Half of each stroke falls outside the glyph. The shadow reaches 1.3 units out, the dark halo
    // 1.0 and the white rim 0.45, so each later, narrower pass leaves part of the one before
    // visible. Reordering them would bury the rim.
    QPen shadow(QColor(20, 10, 40, 150), unit * 2.6);
    shadow.setJoinStyle(Qt::RoundJoin);
    p.setPen(shadow);
    p.setBrush(QColor(20, 10, 40, 150));
    p.drawPath(text.translated(unit * 0.7, unit * 1.0));
    QPen dark(QColor(40, 16, 50), unit * 2.0);
    dark.setJoinStyle(Qt::RoundJoin);
    p.setPen(dark);
    p.setBrush(QColor(40, 16, 50));
    p.drawPath(text);
    QPen light(QColor(255, 255, 255), unit * 0.9);
    light.setJoinStyle(Qt::RoundJoin);
    p.setPen(light);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    // The fill goes last and without a pen: it covers the inner half of the white stroke and keeps
    // the letter at its true shape.
    p.setBrush(fill);
    p.drawPath(text);
}

} // namespace

QImage drawLove(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QPointF c(width / 2.0, height * 0.5);
    // The big heart is a ribbon outline, so the picture stays light over the playfield.
    const QPainterPath big = heartPath(c, height * 0.92);
    // Three strokes on nearly the same path make the ribbon. At height 1000 the dark one is 28
    // wide and the coloured one 15, leaving a dark edge of 6.5 on both sides; a thin highlight
    // shifted up and left follows. The empty brush stays set throughout, which keeps the middle
    // transparent.
    QPen rimDark(QColor(80, 6, 26), height * 0.028);
    rimDark.setJoinStyle(Qt::RoundJoin);
    p.setPen(rimDark);
    p.setBrush(Qt::NoBrush);
    p.drawPath(big);
    QLinearGradient rg(0, 0, 0, height);
    rg.setColorAt(0.0, QColor(255, 110, 150));
    rg.setColorAt(1.0, QColor(220, 20, 70));
    p.setPen(QPen(QBrush(rg), height * 0.015, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(big);
    p.setPen(QPen(QColor(255, 220, 230, 200), height * 0.005, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPath(heartPath(c + QPointF(-height * 0.003, -height * 0.004), height * 0.92));

    const QFont font = pickFont(QStringLiteral("Z003"), QFont::Normal, false, height * 0.25);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("Love"));
    const QRectF tb = text.boundingRect();
    // addText places the baseline at the origin, so the word is centred by its measured bounds,
    // slightly above the middle where the heart is wider.
    text =
        QTransform::fromTranslate(c.x() - tb.center().x(), c.y() - height * 0.04 - tb.center().y())
            .map(text);
    // Gradient stops are in picture coordinates, hence the bounds are taken again after the move.
    QLinearGradient tg(0, text.boundingRect().top(), 0, text.boundingRect().bottom());
    tg.setColorAt(0.0, QColor(255, 236, 120));
    tg.setColorAt(0.55, QColor(255, 150, 60));
    tg.setColorAt(1.0, QColor(236, 60, 90));
    drawLettering(p, text, tg, height * 0.012);

    // A few small hearts floating around the big one.
    glossyHeart(p, QPointF(width * 0.1, height * 0.16), height * 0.1, height * 0.008, -18);
    glossyHeart(p, QPointF(width * 0.9, height * 0.2), height * 0.075, height * 0.007, 16);
    glossyHeart(p, QPointF(width * 0.87, height * 0.8), height * 0.1, height * 0.008, 12);
    glossyHeart(p, QPointF(width * 0.13, height * 0.74), height * 0.065, height * 0.006, -10);
    p.end();
    return toStraightRgba(img);
}

QImage drawCongratulation(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QString word = QStringLiteral("Congratulation!");
    const QFont font = pickFont(QStringLiteral("DejaVu Sans"), QFont::Black, false, height * 0.27);
    const QFontMetricsF fm(font);
    const double total = fm.horizontalAdvance(word);
    const double unit = height * 0.008;
    // Fits the word to 58 % of the width: at width 1000 it spans 580 and starts at x = 210. The
    // font's pixel size cancels out here, so height affects the wave, baseline and outlines but
    // hardly the letter size.
    const double scale = (width * 0.58) / total;

    // Letters ride a gentle wave, each tilted a little and in its own party colour.
    const QColor palette[] = {QColor(255, 84, 104), QColor(255, 160, 40), QColor(255, 218, 46),
                              QColor(90, 214, 110), QColor(60, 180, 255), QColor(170, 110, 255)};
    double x = (width - total * scale) / 2.0;
    const double baseline = height * 0.6;
    // The seed is constant, and all confetti properties come from this one generator in turn, so
    // adding or moving a draw changes the pieces after it.
    Rng rng(0xC0FFEEu);
    // Confetti behind the lettering.
    for (int i = 0; i < 32; ++i) {
        const double cx = rng.range(0.02, 0.98) * width;
        const double cy = rng.range(0.06, 0.94) * height;
        const double w = rng.range(0.6, 1.4) * unit * 4.5;
        p.save();
        p.translate(cx, cy);
        p.rotate(rng.range(0, 180));
        // The 6 here and in the letter loop must match the number of palette entries.
        QColor col = palette[rng.next() % 6];
        p.setPen(QPen(QColor(40, 16, 50), unit * 0.6));
        p.setBrush(col);
        if (rng.uniform() < 0.5)
            p.drawRect(QRectF(-w, -w * 0.4, 2 * w, w * 0.8));
        else
            p.drawEllipse(QPointF(0, 0), w * 0.6, w * 0.6);
        p.restore();
    }
    for (int i = 0; i < word.size(); ++i) {
        const QString ch = word.mid(i, 1);
        const double adv = fm.horizontalAdvance(ch) * scale;
        const double t = (x + adv / 2.0) / width;
        // One and a half waves span the full picture width. Positive lift moves a letter down, and
        // the cosine used for the tilt follows the slope of this sine, so letters lean along the
        // wave by at most 6 degrees.
        const double lift = std::sin(t * 2.0 * M_PI * 1.5) * height * 0.05;
        QPainterPath glyph;
        glyph.addText(0, 0, font, ch);
        QTransform tr;
        // QTransform applies the last call first: the glyph is centred on its advance, scaled,
        // tilted about the middle of its baseline, and only then moved into place.
        tr.translate(x + adv / 2.0, baseline + lift);
        tr.rotate(std::cos(t * 2.0 * M_PI * 1.5) * 6.0);
        tr.scale(scale, scale);
        tr.translate(-fm.horizontalAdvance(ch) / 2.0, 0);
        glyph = tr.map(glyph);
        const QRectF gb = glyph.boundingRect();
        const QColor base = palette[i % 6];
        QLinearGradient g(0, gb.top(), 0, gb.bottom());
        g.setColorAt(0.0, base.lighter(140));
        g.setColorAt(0.5, base);
        g.setColorAt(1.0, base.darker(125));
        drawLettering(p, glyph, g, unit * 1.6);
        x += adv;
    }
    p.end();
    return toStraightRgba(img);
}

QImage drawHeart(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The heart is sized from the width alone, so height only positions it: at width 200 it is 107
    // wide with an outline of 4.
    glossyHeart(p, QPointF(width / 2.0, height / 2.0 + height * 0.02), width * 0.535, width * 0.02);
    p.end();
    return toStraightRgba(img);
}

QImage drawBlack(int width, int height)
{
    // Opaque pixels are the same in straight and premultiplied form, so this image needs no
    // conversion at the end.
    QImage img(width, height, QImage::Format_ARGB32);
    // Very dark with a faint cool sheen towards the top.
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // The divisor is kept at 1 or more so that a single-row image does not divide by zero.
        // Grey falls from 22 in the top row to 6 in the bottom one, with blue 4 higher throughout.
        const double t = double(y) / std::max(1, height - 1);
        const int v = int(std::lround(22 - 16 * t));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(v, v, v + 4, 255);
    }
    return img;
}

} // namespace artgen
