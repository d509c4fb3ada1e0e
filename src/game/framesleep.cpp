// SPDX-License-Identifier: MIT
#include "framesleep.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

// Counts the frame periods that pass while a window is out of sight. The event filter only reports
// a possible change through the callback and leaves the sleeping flag alone, so calling
// fallAsleep() or wakeUp() is up to the owner.
FrameSleep::FrameSleep(QWidget &window, std::function<void()> changed)
    : window(window), changed(std::move(changed))
{
    window.installEventFilter(this);
}

bool FrameSleep::unseen() const
{
    if (window.isMinimized())
        return true;
    return window.isVisible() && handle && !handle->isExposed();
}

void FrameSleep::fallAsleep()
{
    sleeping = true;
    clock.start();
    baseMs = 0;
    taken = 0;
    // Zero matches no valid period, so the first takeDue() stores its own before dividing by it.
    period = 0;
}

int FrameSleep::takeDue(int periodMs)
{
    if (!sleeping || periodMs <= 0)
        return 0;
    // A new frame rate counts from where the old one left off.
    if (periodMs != period) {
        baseMs += taken * period;
        taken = 0;
        period = periodMs;
    }
    // The remainder carries over: at 16 ms, 250 ms elapsed gives 15 frames, then 500 ms gives 31 -
    // 15 = 16.
    const qint64 due = (clock.elapsed() - baseMs) / period - taken;
    taken += due;
    return int(due);
}

void FrameSleep::restart()
{
    baseMs = clock.elapsed();
    taken = 0;
}

// The native window exists once the widget is shown; its exposure is reported to it alone.
void FrameSleep::watchHandle()
{
    QWindow *current = window.windowHandle();
    if (current == handle)
        return;
    // The QPointer is already null if the old native window was destroyed.
    if (handle)
        handle->removeEventFilter(this);
    handle = current;
    if (handle)
        handle->installEventFilter(this);
}

bool FrameSleep::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &window) {
        if (event->type() == QEvent::Show)
            watchHandle();
        else if (event->type() == QEvent::WindowStateChange)
            changed();
    } else if (watched == handle && event->type() == QEvent::Expose) {
        changed();
    }
    return QObject::eventFilter(watched, event);
}
