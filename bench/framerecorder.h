// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_FRAMERECORDER_H
#define PELLMOOR_FRAMERECORDER_H

#include <QObject>
#include <QtGlobal>

#include <functional>
#include <vector>

class QEvent;
class QTimer;
class QWidget;

namespace bench {

// Percentiles of a set of durations, in ms, by nearest rank.
struct Distribution
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    int count = 0;
    static Distribution of(std::vector<double> values);
};

// What a player sees of a run: when each frame started and how long it kept the window busy.
struct FrameLog
{
    struct Frame
    {
        qint64 startNs = 0;
        // The end of the frame's timer event or of the last paint of the window after it,
        // before the next frame.
        qint64 endNs = 0;
        // CPU time of the GUI thread over the same span: what the frame itself cost, without
        // the waits for the processor on a busy machine.
        qint64 cpuNs = 0;
        // The first frame after a pause has no interval before it.
        bool afterPause = false;
        bool marked = false;
    };
    std::vector<Frame> frames;

    // Between the starts of successive frames; only those after a marked frame if asked.
    std::vector<double> intervalsMs(bool afterMarkedOnly = false) const;
    // Wall time from a frame's start to its end; only marked frames if asked.
    std::vector<double> costsMs(bool markedOnly = false) const;
    std::vector<double> cpuCostsMs() const;
    // Intervals longer than one and a half frame periods: frames a player misses.
    int missedFrames(int periodMs) const;
};

// Records the frames of a window driven by a frame timer as they run: a frame starts when the
// timer's event arrives. Paused, it records nothing; the frame running when the pause begins
// is dropped.
class FrameRecorder : public QObject
{
public:
    FrameRecorder(QTimer &frameTimer, QWidget &window);

    void setPaused(bool paused);
    // Marks the frame running now.
    void markFrame();
    // Called after each frame's timer event with the frame's start, monotonic ns.
    std::function<void(qint64 startNs)> afterFrame;
    // Called after each paint of the window with its end, monotonic ns.
    std::function<void(qint64 endNs)> afterPaint;
    FrameLog finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer &timer;
    QWidget &window;
    FrameLog log;
    bool paused = false;
    bool inFrame = false;
    bool pausedSince = true;
    std::vector<QEvent *> delivering;
    qint64 frameCpuStart = 0;
};

} // namespace bench

#endif
