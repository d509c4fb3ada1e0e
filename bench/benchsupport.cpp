// SPDX-License-Identifier: MIT
#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <ctime>

namespace bench {

namespace {

double seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

double processCpuSeconds()
{
    return seconds(CLOCK_PROCESS_CPUTIME_ID);
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Adds up in integers, so nanoseconds are not rounded as they can be in the double that
    // seconds() returns.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A "Name:   123 kB" line of the process's status file, in kB; -1 where there is none.
static long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole field name match, not just a prefix of a longer one.
    const QByteArray name = QByteArray(field) + ':';
    // A blank line still holds its newline, so an empty result means the end of the file or a read
    // error.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // "VmRSS:   5120 kB" is cut to "5120 kB", whose first piece gives 5120; text that is no
        // number gives 0.
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long peakRssKb()
{
    return statusKb("VmHWM");
}

long residentKb()
{
    return statusKb("VmRSS");
}

void coverScreen(QWidget &window)
{
    window.setGeometry(0, 0, screenWidth, screenHeight);
}

bool waitExposed(QWidget &window)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        // The handle is null until the native window exists, so it is checked again on every pass.
        if (window.windowHandle() && window.windowHandle()->isExposed())
            return true;
        // The expose event arrives through this call; without it the loop would run out its five
        // seconds.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    // A precise timer, since Qt's default coarse one may be off by about five percent. It can only
    // fire once exec() runs, so the quit is not lost even for 0 ms.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench
