// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_REPAINTSHEET_H
#define PELLMOOR_REPAINTSHEET_H

#include <QWidget>

// An empty child of the window, never painted nor found under the pointer. Stretched over most
// of the window and back, it makes the window's dirty region one rectangle, inside which the
// many moves of a heavy frame add nothing; a plain update() of the window would stay apart from
// the moves' marks until the paint.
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
