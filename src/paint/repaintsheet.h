// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_REPAINTSHEET_H
#define PELLMOOR_REPAINTSHEET_H

#include <QWidget>

// A child of the window that covers nothing between frames, so it is never painted nor found
// under the pointer. Moving a child marks its old and new place in the window's repaint region
// one rectangle at a time, and every mark is united into a region that grows with each of them;
// a mark that lies inside one rectangle of that region costs nothing. Stretching the sheet over
// most of the window and back makes the region that one rectangle, so the many moves of a heavy
// frame after it add little. A plain update() of the window does not: it is kept apart from the
// moves' marks until the paint.
class RepaintSheet : public QWidget
{
    Q_OBJECT

public:
    explicit RepaintSheet(QWidget *window);

    // Marks the window less the band that the bar fills along one of its edges: the bar is
    // repainted only where a moved child reaches into it.
    void markBeside(const QWidget &bar);
};

#endif
