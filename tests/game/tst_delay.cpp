// SPDX-License-Identifier: MIT
// The waiting routine of the round's end: it keeps the event loop going while it waits.
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "seting_windows.h"
#include "ui_mainwindow.h"
#include "ui_seting_windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Ends a test's event loop with a result no passing run gives, should the test's own way out
// never come.
class Watchdog
{
public:
    Watchdog()
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
        timer.start(20000);
    }

private:
    QTimer timer;
};

} // namespace

class TestDelay : public QObject
{
    Q_OBJECT

private slots:
    void processesPointerMoves_data();
    void processesPointerMoves();
    void processesToolbarCommands();
    void frameTimerDuringTheWait_data();
    void frameTimerDuringTheWait();
    void returnsAtItsDeadline_data();
    void returnsAtItsDeadline();
    void closingDuringTheWaitEndsTheLoop();
    void closingDuringTheRoundEnd();
};

void TestDelay::processesPointerMoves_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("recorded");

    QTest::newRow("whole pixels") << QPointF(123, 45) << QPoint(123, 45);
    QTest::newRow("halves round upward") << QPointF(123.5, -2.5) << QPoint(124, -2);
    QTest::newRow("negative halves toward zero") << QPointF(-0.5, -11.5) << QPoint(0, -11);
    QTest::newRow("just below a half") << QPointF(0.4999, -0.5001) << QPoint(0, -1);
    QTest::newRow("nearest") << QPointF(7.4, 8.6) << QPoint(7, 9);
}

void TestDelay::processesPointerMoves()
{
    QFETCH(QPointF, position);
    QFETCH(QPoint, recorded);

    MainWindow w;
    w.frameTimer->stop();
    pointerX = 0;
    pointerY = 0;
    // The window sits at the screen's origin, so the global position equals the local one.
    QCoreApplication::postEvent(&w, new QMouseEvent(QEvent::MouseMove, position, position,
                                                    Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    QCOMPARE(QPoint(pointerX, pointerY), QPoint(0, 0));

    MainWindowProbe::delayMs(w, 20);
    QCOMPARE(QPoint(pointerX, pointerY), recorded);
}

void TestDelay::processesToolbarCommands()
{
    MainWindow w;
    w.frameTimer->stop();
    QMetaObject::invokeMethod(w.ui->actionStart, "trigger", Qt::QueuedConnection);
    QVERIFY(w.emojis.isEmpty());

    MainWindowProbe::delayMs(w, 20);
    QCOMPARE(w.emojis.size(), 1);
    QVERIFY(w.ui->actionNew_Achieve->isEnabled());
}

void TestDelay::frameTimerDuringTheWait_data()
{
    QTest::addColumn<bool>("confirmSettings");

    QTest::newRow("timer left alone") << false;
    QTest::newRow("settings confirmed during the wait") << true;
}

// A frame handler that waits is not entered again by its own timer, while other timers fire;
// a confirmation restarts the frame timer, and the restarted timer's ticks run nested.
void TestDelay::frameTimerDuringTheWait()
{
    QFETCH(bool, confirmSettings);

    MainWindow w;
    w.frameTimer->stop();
    int depth = 0;
    int deepest = 0;
    int ticks = 0;
    int ticksDuringWait = -1;
    int otherTicksDuringWait = -1;
    int otherTicks = 0;
    bool waited = false;

    QTimer other;
    connect(&other, &QTimer::timeout, this, [&] { ++otherTicks; });
    other.start(5);

    connect(w.frameTimer, &QTimer::timeout, this, [&] {
        ++depth;
        deepest = qMax(deepest, depth);
        ++ticks;
        if (depth == 1 && !waited) {
            waited = true;
            if (confirmSettings)
                QMetaObject::invokeMethod(w.settingsWindow->ui->Btn_Set_Confirm, "click",
                                          Qt::QueuedConnection);
            const int ticksBefore = ticks;
            const int otherBefore = otherTicks;
            MainWindowProbe::delayMs(w, 200);
            ticksDuringWait = ticks - ticksBefore;
            otherTicksDuringWait = otherTicks - otherBefore;
        }
        --depth;
    });
    w.frameTimer->start(5);

    QTRY_VERIFY(waited && depth == 0);
    QVERIFY(otherTicksDuringWait > 0);
    if (confirmSettings) {
        QVERIFY(ticksDuringWait > 0);
        QCOMPARE(deepest, 2);
        QCOMPARE(w.frameTimer->interval(), 16);
        QVERIFY(w.frameTimer->isActive());
    } else {
        QCOMPARE(ticksDuringWait, 0);
        QCOMPARE(deepest, 1);
    }
}

void TestDelay::returnsAtItsDeadline_data()
{
    QTest::addColumn<int>("ms");

    // A negative wait must be over at once, not read as "wait forever" (a hang fails the run).
    QTest::newRow("-1") << -1;
    QTest::newRow("-5") << -5;
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("25") << 25;
    QTest::newRow("120") << 120;
}

void TestDelay::returnsAtItsDeadline()
{
    QFETCH(int, ms);

    MainWindow w;
    w.frameTimer->stop();
    QElapsedTimer clock;
    clock.start();
    MainWindowProbe::delayMs(w, ms);
    QVERIFY(clock.elapsed() >= ms);
}

void TestDelay::closingDuringTheWaitEndsTheLoop()
{
    MainWindow w;
    w.frameTimer->stop();
    w.show();
    bool returned = false;
    QTimer::singleShot(0, &w, [&] {
        MainWindowProbe::delayMs(w, 10000);
        returned = true;
    });
    QTimer::singleShot(50, &w, [&] { w.close(); });
    const Watchdog watchdog;

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(returned);
    QVERIFY(!w.isVisible());
}

// The window is closed while the frame timer's round end waits: the sequence finishes all its
// steps and the event loop ends with 0.
void TestDelay::closingDuringTheRoundEnd()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        QFile scores("MyScore");
        QVERIFY(scores.open(QIODevice::WriteOnly));
        QVERIFY(scores.write("[General]\nYOU_LOVE=5\n") > 0);
        scores.close();
        MainWindow w;
        QCOMPARE(w.loveTotal, 5);
        w.maxNum = -1;
        w.show();
        bool closedInSequence = false;
        QTimer::singleShot(300, &w, [&] {
            closedInSequence = w.ui->widget->isVisible();
            w.close();
        });
        const Watchdog watchdog;

        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(closedInSequence);
        QCOMPARE(w.loveTotal, 26);
        QCOMPARE(w.maxNum, 21);
        QVERIFY(w.ui->widget->isHidden());
        QVERIFY(!w.ui->actionNew_Achieve->isEnabled());
    }
    QVERIFY(QDir::setCurrent(previous));
}

QTEST_MAIN(TestDelay)
#include "tst_delay.moc"
