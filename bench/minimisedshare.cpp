// SPDX-License-Identifier: MIT
#include "minimisedshare.h"

#include "benchsupport.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

#include <cstdlib>

#ifdef PELLMOOR_BENCH_XCB
#include <xcb/xcb.h>
#endif

namespace bench {

namespace {

// What a window manager does when it minimises a window: it unmaps it. A bare Xvfb has no
// window manager, so a second X connection plays that part; elsewhere only Qt's state changes.
class Iconifier
{
public:
    // The two null arguments let XCB take the display from the DISPLAY variable and use its
    // default screen. On any other Qt platform the pointer stays null and mapped() does nothing.
    explicit Iconifier(QWidget &window) : window(window)
    {
#ifdef PELLMOOR_BENCH_XCB
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            connection = xcb_connect(nullptr, nullptr);
#endif
    }
    ~Iconifier()
    {
#ifdef PELLMOOR_BENCH_XCB
        if (connection)
            xcb_disconnect(connection);
#endif
    }
    void minimise()
    {
        window.showMinimized();
        mapped(false);
    }
    void restore()
    {
        window.showNormal();
        mapped(true);
    }

private:
    void mapped(bool on)
    {
#ifdef PELLMOOR_BENCH_XCB
        // xcb_connect returns a connection object even when connecting failed, so the null test
        // covers the other platforms and the error test covers a failed connection.
        if (!connection || xcb_connection_has_error(connection))
            return;
        const auto id = xcb_window_t(window.winId());
        if (on)
            xcb_map_window(connection, id);
        else
            xcb_unmap_window(connection, id);
        // XCB buffers requests. Without the flush the unmap could stay in this process, and
        // waitUnexposed() would run out its three seconds.
        xcb_flush(connection);
#else
        Q_UNUSED(on)
#endif
    }

    QWidget &window;
#ifdef PELLMOOR_BENCH_XCB
    xcb_connection_t *connection = nullptr;
#endif
};

// Runs the event loop in 10 ms slices so that Qt can process the unmap. Running out of time is
// only recorded in the result; the measurement still goes on.
bool waitUnexposed(QWidget &window)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        if (!window.windowHandle()->isExposed())
            return true;
        runEventLoop(10);
    }
    return false;
}

// The match must be exact in position and size; an empty list counts as placed.
bool labelsAtModel(const MainWindow &window)
{
    for (const EmojiSprite &e : window.emojis) {
        if (e.label->geometry() != QRect(e.x, e.y, e.size, e.size))
            return false;
    }
    return true;
}

} // namespace

// Needs at least one emoji, since the first one in the list shows whether the model moved.
MinimisedShare measureMinimisedShare(int emojis)
{
    MainWindow window;
    coverScreen(window);
    window.show();
    waitExposed(window);
    pointerX = -100000;
    pointerY = -100000;
    window.maxNum = MainWindow::maximumReached;
    std::srand(777);
    for (int i = 0; i < emojis; ++i) {
        MainWindowProbe::start(window);
        EmojiSprite &e = window.emojis.last();
        e.moveTo(1 + std::rand() % (screenWidth - 102), 1 + std::rand() % (screenHeight - 142));
        e.dirX = std::rand() % 2 ? 1 : -1;
        e.dirY = std::rand() % 2 ? 1 : -1;
        e.setSpeed(1 + std::rand() % 3);
    }
    // A moment of ordinary play first, with the game's own frame timer.
    runEventLoop(500);

    Iconifier iconifier(window);
    iconifier.minimise();
    MinimisedShare result;
    result.unexposed = waitUnexposed(window);
    // One more second lets the work of minimising itself pass before the clocks are read.
    runEventLoop(1000);
    const int xBefore = window.emojis.first().x;
    const int yBefore = window.emojis.first().y;
    const double cpu = processCpuSeconds();
    const qint64 wall = monotonicNs();
    runEventLoop(10000);
    result.cpu = processCpuSeconds() - cpu;
    result.wall = (monotonicNs() - wall) * 1e-9;
    result.modelMoved = window.emojis.first().x != xBefore || window.emojis.first().y != yBefore;

    iconifier.restore();
    waitExposed(window);
    runEventLoop(100);
    // Checked only after the window is exposed again and had 100 ms to bring its labels up to
    // date.
    result.labelsPlaced = labelsAtModel(window);
    return result;
}

} // namespace bench
