// SPDX-License-Identifier: MIT
#include "firstpaintwatcher.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstPaintWatcher::FirstPaintWatcher(QWidget &window, std::function<void()> callback)
    : QObject(&window), onFirstFrame(std::move(callback))
{
    window.installEventFilter(this);
}

bool FirstPaintWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Only observes: the event is passed on in every case, and seen limits the callback to one
    // call.
    if (!seen && event->type() == QEvent::Paint) {
        seen = true;
        // With this as context, the queued call is dropped if the watcher is destroyed first.
        QTimer::singleShot(0, this, [this] { onFirstFrame(); });
    }
    return QObject::eventFilter(watched, event);
}
