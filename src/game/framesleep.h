// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_FRAMESLEEP_H
#define PELLMOOR_FRAMESLEEP_H

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

// Tells whether anybody can see the game window, and keeps the clock of the frames that fall
// due while nobody does. The window counts as unseen while it is minimised, and while it is
// shown but the platform reports it as not exposed (unmapped, or fully covered where the
// platform says so). Whenever that may have changed it calls back, until it is destroyed: the
// window holds it as its last member, so no call comes while the window itself is destroyed.
class FrameSleep : public QObject
{
public:
    FrameSleep(QWidget &window, std::function<void()> changed);

    bool unseen() const;
    bool asleep() const { return sleeping; }
    // From now on, frames fall due at the frame period until woken.
    void fallAsleep();
    void wakeUp() { sleeping = false; }
    // The frames that fell due since the last call, at the given period in milliseconds.
    int takeDue(int periodMs);
    // Frames fall due from now on again, as after a frame that took long on purpose.
    void restart();

    // How often a sleeping game wakes to run the frames due.
    static constexpr int wakePeriodMs = 250;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchHandle();

    QWidget &window;
    std::function<void()> changed;
    QPointer<QWindow> handle;
    bool sleeping = false;
    QElapsedTimer clock;
    // Frames are counted from base (clock milliseconds) at period.
    qint64 baseMs = 0;
    qint64 taken = 0;
    int period = 0;
};

#endif
