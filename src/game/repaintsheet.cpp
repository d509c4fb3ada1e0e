// SPDX-License-Identifier: MIT
#include "repaintsheet.h"

RepaintSheet::RepaintSheet(QWidget *window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    lower();
}

void RepaintSheet::markWholeWindow()
{
    const QRect whole = parentWidget()->rect();
    if (geometry() != whole)
        setGeometry(whole);
    move(1, 0);
    move(0, 0);
}
