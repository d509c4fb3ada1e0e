// SPDX-License-Identifier: MIT
#include "framepacer.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FramePacer::FramePacer(QWidget &window, QTimer &frameTimer)
    : window(window), timer(frameTimer), framePeriodMs(frameTimer.interval())
{
    window.installEventFilter(this);
}

int FramePacer::framesDue(int periodMs)
{
    framePeriodMs = periodMs;
    return sleeping ? takeDue(periodMs) : seen;
}

void FramePacer::start(int periodMs)
{
    framePeriodMs = periodMs;
    timer.start(sleeping ? wakePeriodMs : periodMs);
}

void FramePacer::hold()
{
    held = true;
}

void FramePacer::release()
{
    held = false;
    if (sleeping)
        restartClock();
    keepPace();
}

bool FramePacer::unseen() const
{
    if (window.isMinimized())
        return true;
    return window.isVisible() && handle && !handle->isExposed();
}

// The native window exists once the widget is shown; its exposure is reported to it alone.
void FramePacer::watchHandle()
{
    QWindow *current = window.windowHandle();
    if (current == handle)
        return;
    if (handle)
        handle->removeEventFilter(this);
    handle = current;
    if (handle)
        handle->installEventFilter(this);
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &window) {
        if (event->type() == QEvent::Show)
            watchHandle();
        else if (event->type() == QEvent::WindowStateChange)
            follow();
    } else if (watched == handle && event->type() == QEvent::Expose) {
        follow();
    }
    return QObject::eventFilter(watched, event);
}

// Frames due while held stay unrun: a visible round end stands the emojis still too.
void FramePacer::follow()
{
    const bool nowUnseen = unseen();
    if (nowUnseen == sleeping)
        return;
    if (nowUnseen) {
        sleeping = true;
        clock.start();
        baseMs = 0;
        taken = 0;
        countedPeriodMs = 0;
    } else {
        const int due = held ? 0 : takeDue(framePeriodMs);
        sleeping = false;
        emit seenAgain(due);
    }
    if (!held)
        keepPace();
}

// A timer given a new interval restarts, so only a change of pace touches it; a stopped one
// stays stopped, and a seen window keeps any interval but the wake period.
void FramePacer::keepPace()
{
    if (!timer.isActive())
        return;
    if (sleeping) {
        if (timer.interval() != wakePeriodMs)
            timer.setInterval(wakePeriodMs);
    } else if (timer.interval() == wakePeriodMs) {
        timer.setInterval(framePeriodMs);
    }
}

int FramePacer::takeDue(int periodMs)
{
    if (periodMs <= 0)
        return 0;
    // A new frame rate counts from where the old one left off.
    if (periodMs != countedPeriodMs) {
        baseMs += taken * countedPeriodMs;
        taken = 0;
        countedPeriodMs = periodMs;
    }
    const qint64 due = (clock.elapsed() - baseMs) / countedPeriodMs - taken;
    taken += due;
    return int(due);
}

void FramePacer::restartClock()
{
    baseMs = clock.elapsed();
    taken = 0;
}
