// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_FIRSTPAINTWATCHER_H
#define PELLMOOR_FIRSTPAINTWATCHER_H

#include <QObject>

#include <functional>

class QWidget;

// Calls a function once the window's first frame is complete: on its first paint event it
// queues the call behind the rest of that frame (children and the flush to the screen).
class FirstPaintWatcher : public QObject
{
public:
    FirstPaintWatcher(QWidget &window, std::function<void()> onFirstFrame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> onFirstFrame;
    bool seen = false;
};

#endif
