// SPDX-License-Identifier: MIT
#include "repaintsheet.h"

// An invisible child stretched over its parent and shrunk back at once, which leaves the parent's
// whole area due for repainting.
RepaintSheet::RepaintSheet(QWidget *window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(QRect());
    lower();
}

void RepaintSheet::markWholeWindow()
{
    setGeometry(parentWidget()->rect());
    setGeometry(QRect());
}
