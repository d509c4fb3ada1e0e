// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_BENCHSUPPORT_H
#define PELLMOOR_BENCHSUPPORT_H

#include <QtGlobal>

class QWidget;

// Clocks and memory figures shared by the benchmark programs.
namespace bench {

// CPU time of the whole process (all threads), in seconds.
double processCpuSeconds();
// CPU time of the calling thread, in ns.
qint64 threadCpuNs();
// A clock that only moves forward and is the same for every process on the machine, in ns.
qint64 monotonicNs();
// Peak resident set size of this process so far, in KiB (VmHWM).
long peakRssKb();
// Resident set size of this process now, in KiB (VmRSS).
long residentKb();
// Every measured window covers a 1920x1080 screen at its origin. Without a window manager
// (bare Xvfb) a maximised window keeps its initial size, and the offscreen fallback's screen
// is smaller, so every program sizes its window explicitly.
constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
void coverScreen(QWidget &window);
// Runs the event loop until the window is on screen (at most five seconds).
bool waitExposed(QWidget &window);
// Runs the event loop for the given time.
void runEventLoop(int ms);

} // namespace bench

#endif
