// SPDX-License-Identifier: MIT
#include "repaintsheet.h"

namespace {

// The window's rectangle without the part of it that a band along one whole edge covers.
QRect besideBand(QRect window, const QRect &band)
{
    const bool acrossWidth = band.left() <= window.left() && band.right() >= window.right();
    const bool acrossHeight = band.top() <= window.top() && band.bottom() >= window.bottom();
    if (acrossWidth && band.bottom() >= window.bottom())
        window.setBottom(band.top() - 1);
    else if (acrossWidth && band.top() <= window.top())
        window.setTop(band.bottom() + 1);
    else if (acrossHeight && band.right() >= window.right())
        window.setRight(band.left() - 1);
    else if (acrossHeight && band.left() <= window.left())
        window.setLeft(band.right() + 1);
    return window;
}

} // namespace

// Empty from the start: nothing ever paints it, and the pointer never finds it.
RepaintSheet::RepaintSheet(QWidget *window) : QWidget(window)
{
    setGeometry(QRect());
}

void RepaintSheet::markBeside(const QWidget &bar)
{
    const QRect window = parentWidget()->rect();
    const bool inWindow =
        bar.isVisible() && !bar.isWindow() && bar.parentWidget() == parentWidget();
    setGeometry(inWindow ? besideBand(window, bar.geometry()) : window);
    setGeometry(QRect());
}
