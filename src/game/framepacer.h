// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_FRAMEPACER_H
#define PELLMOOR_FRAMEPACER_H

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;
class QWindow;

// Paces the frame timer by whether anybody can see the window: at the frame period while the
// window is seen, a few times a second while it is minimised or not exposed, with the frames
// that fell due meanwhile counted by the clock. Held during the round end, whose waits the
// frame timer must not fire into.
class FramePacer : public QObject
{
    Q_OBJECT

public:
    // What framesDue() answers while the window is seen: one frame, with its labels placed.
    static constexpr int seen = -1;
    // How often an unseen game wakes to run the frames due.
    static constexpr int wakePeriodMs = 250;

    // Takes the timer's interval as the frame period until told another.
    FramePacer(QWidget &window, QTimer &frameTimer);

    // The question of every tick: seen, or how many frames fell due since the last tick at the
    // given period, to be run without placing a label.
    int framesDue(int periodMs);
    // Starts the frame timer at the period, or at the wake period while the window is unseen.
    void start(int periodMs);
    // Around the round end: its waits stand the frames still, so frames fall due from its end.
    void hold();
    void release();

signals:
    // The window can be seen again after the given number of unseen frames fell due.
    void seenAgain(int framesDue);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool unseen() const;
    void watchHandle();
    void follow();
    void keepPace();
    int takeDue(int periodMs);
    void restartClock();

    QWidget &window;
    QTimer &timer;
    QPointer<QWindow> handle;
    bool sleeping = false;
    bool held = false;
    int framePeriodMs = 0;
    QElapsedTimer clock;
    // Frames are counted from baseMs (clock milliseconds) at countedPeriodMs.
    qint64 baseMs = 0;
    qint64 taken = 0;
    int countedPeriodMs = 0;
};

#endif
