// SPDX-License-Identifier: MIT
#include "backgroundtile.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

namespace {

// Keeps the one tiled picture drawn with plain settings; any other drawing, or a second
// picture, spoils the note.
class NoteTakingEngine : public QPaintEngine
{
public:
    explicit NoteTakingEngine(const QRect &whole)
        : QPaintEngine(QPaintEngine::AllFeatures), whole(whole)
    {
    }

    const QRect whole;
    bool clipping = false;
    bool clipCoversWhole = true;
    bool spoiled = false;
    int tiledPictures = 0;
    QRectF area;
    QPixmap picture;
    QPointF offset;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if ((flags & DirtyTransform) && !state.transform().isIdentity())
            spoiled = true;
        if ((flags & DirtyOpacity) && state.opacity() != 1.0)
            spoiled = true;
        if ((flags & DirtyCompositionMode) &&
            state.compositionMode() != QPainter::CompositionMode_SourceOver)
            spoiled = true;
        // A clip that leaves the whole device free (the style clips to the widget) changes
        // nothing.
        if (flags & DirtyClipEnabled)
            clipping = state.isClipEnabled();
        if (flags & (DirtyClipRegion | DirtyClipPath)) {
            const bool covers = (flags & DirtyClipRegion)
                                    ? state.clipRegion().contains(whole)
                                    : state.clipPath().contains(QRectF(whole));
            switch (state.clipOperation()) {
            case Qt::NoClip:
                clipCoversWhole = true;
                break;
            case Qt::ReplaceClip:
                clipCoversWhole = covers;
                break;
            case Qt::IntersectClip:
                clipCoversWhole = clipCoversWhole && covers;
                break;
            }
        }
    }

    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &at) override
    {
        ++tiledPictures;
        if (clipping && !clipCoversWhole)
            spoiled = true;
        area = rect;
        picture = pixmap;
        offset = at;
    }

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { spoiled = true; }
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        spoiled = true;
    }
    void drawRects(const QRect *, int) override { spoiled = true; }
    void drawRects(const QRectF *, int) override { spoiled = true; }
    void drawLines(const QLine *, int) override { spoiled = true; }
    void drawLines(const QLineF *, int) override { spoiled = true; }
    void drawEllipse(const QRectF &) override { spoiled = true; }
    void drawEllipse(const QRect &) override { spoiled = true; }
    void drawPath(const QPainterPath &) override { spoiled = true; }
    void drawPoints(const QPointF *, int) override { spoiled = true; }
    void drawPoints(const QPoint *, int) override { spoiled = true; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { spoiled = true; }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { spoiled = true; }
    void drawTextItem(const QPointF &, const QTextItem &) override { spoiled = true; }
};

// A device of the widget's size and resolution that paints nothing.
class NoteTakingDevice : public QPaintDevice
{
public:
    explicit NoteTakingDevice(const QWidget *widget) : engine(widget->rect()), widget(widget) {}

    QPaintEngine *paintEngine() const override { return &engine; }
    mutable NoteTakingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return widget->width();
        case PdmHeight:
            return widget->height();
        case PdmWidthMM:
            return widget->widthMM();
        case PdmHeightMM:
            return widget->heightMM();
        case PdmNumColors:
            return widget->colorCount();
        case PdmDepth:
            return widget->depth();
        case PdmDpiX:
            return widget->logicalDpiX();
        case PdmDpiY:
            return widget->logicalDpiY();
        case PdmPhysicalDpiX:
            return widget->physicalDpiX();
        case PdmPhysicalDpiY:
            return widget->physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    const QWidget *widget;
};

bool isWhole(qreal value)
{
    return std::floor(value) == value;
}

// Where the picture's tiling starts, brought into its first tile.
int tileStart(int origin, int tile)
{
    const int start = origin % tile;
    return start > 0 ? start - tile : start;
}

} // namespace

BackgroundTile BackgroundTile::of(QWidget *widget)
{
    BackgroundTile tile;
    // The drawing is only reproduced pixel for pixel at one device pixel per pixel.
    if (widget->devicePixelRatioF() != 1.0)
        return tile;
    NoteTakingDevice device(widget);
    {
        QPainter painter(&device);
        QStyleOption option;
        option.initFrom(widget);
        widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
    }
    const NoteTakingEngine &notes = device.engine;
    const QRectF &area = notes.area;
    const bool wholePixels = isWhole(area.x()) && isWhole(area.y()) && isWhole(area.width()) &&
                             isWhole(area.height()) && isWhole(notes.offset.x()) &&
                             isWhole(notes.offset.y());
    if (notes.spoiled || notes.tiledPictures != 1 || !wholePixels || notes.picture.isNull() ||
        notes.picture.hasAlphaChannel() || notes.picture.devicePixelRatio() != 1.0 ||
        !area.toRect().contains(widget->rect()))
        return tile;
    tile.picture = notes.picture;
    tile.origin = (area.topLeft() - notes.offset).toPoint();
    return tile;
}

void BackgroundTile::draw(QPainter &painter, const QRect &rect) const
{
    const int w = picture.width();
    const int h = picture.height();
    const int firstX = rect.left() - (rect.left() - tileStart(origin.x(), w)) % w;
    const int firstY = rect.top() - (rect.top() - tileStart(origin.y(), h)) % h;
    for (int y = firstY; y <= rect.bottom(); y += h) {
        for (int x = firstX; x <= rect.right(); x += w) {
            const QRect piece = QRect(x, y, w, h) & rect;
            painter.drawPixmap(piece, picture, piece.translated(-x, -y));
        }
    }
}
