// SPDX-License-Identifier: MIT
#include "repaintsheet.h"

// Empty from the start: nothing ever paints it, and the pointer never finds it.
RepaintSheet::RepaintSheet(QWidget *window) : QWidget(window)
{
    setGeometry(QRect());
}

void RepaintSheet::markWholeWindow()
{
    setGeometry(parentWidget()->rect());
    setGeometry(QRect());
}
