// SPDX-License-Identifier: MIT
#include "framerecorder.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace bench {

Distribution Distribution::of(std::vector<double> values)
{
    Distribution d;
    d.count = int(values.size());
    if (values.empty())
        return d;
    std::sort(values.begin(), values.end());
    // For 150 values and q 0.99 the rank is ceil(148.5) = 149, so index 148 is read. The clamp to
    // 1..size keeps the index inside the vector.
    const auto rank = [&](double q) {
        const auto r = std::size_t(std::ceil(q * double(values.size())));
        return values[std::min(values.size(), std::max<std::size_t>(r, 1)) - 1];
    };
    d.p50 = rank(0.5);
    d.p99 = rank(0.99);
    d.max = values.back();
    return d;
}

std::vector<double> FrameLog::intervalsMs(bool afterMarkedOnly) const
{
    std::vector<double> ms;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // The mark is tested on the earlier frame, because a slow frame shows as a delay of the
        // next one.
        if (!frames[i].afterPause && (!afterMarkedOnly || frames[i - 1].marked))
            ms.push_back((frames[i].startNs - frames[i - 1].startNs) / 1e6);
    }
    return ms;
}

std::vector<double> FrameLog::costsMs(bool markedOnly) const
{
    std::vector<double> ms;
    for (const Frame &f : frames) {
        if (!markedOnly || f.marked)
            ms.push_back((f.endNs - f.startNs) / 1e6);
    }
    return ms;
}

std::vector<double> FrameLog::cpuCostsMs() const
{
    std::vector<double> ms;
    for (const Frame &f : frames)
        ms.push_back(f.cpuNs / 1e6);
    return ms;
}

int FrameLog::missedFrames(int periodMs) const
{
    const std::vector<double> ms = intervalsMs();
    // At a period of 16 ms, intervals above 24 ms count, each once however long it is.
    return int(std::count_if(ms.cbegin(), ms.cend(), [&](double d) { return d > 1.5 * periodMs; }));
}

FrameRecorder::FrameRecorder(QTimer &frameTimer, QWidget &window)
    : timer(frameTimer), window(window)
{
    timer.installEventFilter(this);
    window.installEventFilter(this);
}

void FrameRecorder::setPaused(bool pause)
{
    // The dropped frame may still be in delivery. Clearing inFrame then keeps eventFilter() from
    // writing its end into an earlier frame or into an empty log.
    if (pause && inFrame)
        log.frames.pop_back();
    inFrame = false;
    paused = pause;
    // Set on resuming too, and cleared only by the next recorded frame, which takes it over as
    // afterPause so that the pause is not counted as an interval.
    pausedSince = true;
}

void FrameRecorder::markFrame()
{
    if (inFrame)
        log.frames.back().marked = true;
}

FrameLog FrameRecorder::finish()
{
    timer.removeEventFilter(this);
    window.removeEventFilter(this);
    inFrame = false;
    return log;
}

// Delivers the event itself, so that it knows when the frame or the paint is over. A paint can
// come inside a frame, in the round end's waits.
bool FrameRecorder::eventFilter(QObject *watched, QEvent *event)
{
    const bool frame = watched == &timer && event->type() == QEvent::Timer;
    // One UpdateRequest covers the repaint of the window with its children, unlike the paint
    // events each widget gets.
    const bool paint = watched == &window && event->type() == QEvent::UpdateRequest;
    // sendEvent() below runs this filter again with the same event. Finding it in the list lets it
    // through to its receiver; without that the filter would call itself endlessly. It is a list
    // because deliveries can nest.
    const bool again =
        std::find(delivering.cbegin(), delivering.cend(), event) != delivering.cend();
    if (again || (!frame && !paint))
        return QObject::eventFilter(watched, event);
    const qint64 start = monotonicNs();
    if (frame && !paused) {
        FrameLog::Frame f;
        f.startNs = start;
        f.afterPause = pausedSince;
        log.frames.push_back(f);
        frameCpuStart = threadCpuNs();
        inFrame = true;
        pausedSince = false;
    }
    delivering.push_back(event);
    QCoreApplication::sendEvent(watched, event);
    delivering.pop_back();
    const qint64 end = monotonicNs();
    // Also runs after a paint, which moves the frame's end: a timer event over at 3 ms followed by
    // a paint over at 9 ms makes a cost of 9 ms.
    if (inFrame) {
        log.frames.back().endNs = end;
        log.frames.back().cpuNs = threadCpuNs() - frameCpuStart;
    }
    // Called while paused as well. The end is already taken, so the callback's time counts only if
    // a later paint extends this frame.
    if (frame && afterFrame)
        afterFrame(start);
    if (paint && afterPaint)
        afterPaint(end);
    // The event has been delivered above; true keeps Qt from delivering it a second time.
    return true;
}

} // namespace bench
