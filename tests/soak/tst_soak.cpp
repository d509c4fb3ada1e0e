// SPDX-License-Identifier: MIT
// Seeded random sessions through the real window. A failure names its seed; replay it alone
// with: tst_soak session:"seed <n>"
#include "soaksession.h"

#include <QtTest>

class Soak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void session_data();
    void session();
    void coverage();

private:
    // Round ends that are not forced wait real seconds too; a run allows only a couple.
    int naturalRoundEnds = 2;
    int ticks = 0;
    int roundEnds = 0;
    int catches = 0;
    int starts = 0;
    int largestCount = 0;
};

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says so at every toolbar icon size change; it means nothing here.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    defaultHandler(type, context, message);
}

} // namespace

void Soak::initTestCase()
{
    defaultHandler = qInstallMessageHandler(quietHandler);
}

void Soak::session_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("forcedRoundEnds");

    QTest::newRow("seed 11") << 11u << QSize(800, 600) << 11000 << 1;
    QTest::newRow("seed 23") << 23u << QSize(640, 480) << 11000 << 1;
    // Larger than the offscreen screen: the window keeps the size it is given.
    QTest::newRow("seed 37") << 37u << QSize(1024, 700) << 11000 << 1;
    // So small that large split emojis are wider than the window.
    QTest::newRow("seed 41") << 41u << QSize(300, 260) << 9000 << 0;
    QTest::newRow("seed 59") << 59u << QSize(800, 600) << 9000 << 0;
}

void Soak::session()
{
    QFETCH(unsigned, seed);
    QFETCH(QSize, windowSize);
    QFETCH(int, ticks);
    QFETCH(int, forcedRoundEnds);

    SoakSession soak({seed, windowSize, ticks, forcedRoundEnds}, naturalRoundEnds);
    const QString error = soak.run();
    qInfo("seed %u: %d frames, %d round ends, %d catches, %d Starts, up to %d emojis", seed,
          soak.ticksRun(), soak.roundEnds(), soak.catches(), soak.starts(), soak.largestCount());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(soak.ticksRun(), ticks);
    QVERIFY2(soak.roundEnds() >= forcedRoundEnds, "a forced round did not end");
    this->ticks += soak.ticksRun();
    roundEnds += soak.roundEnds();
    catches += soak.catches();
    starts += soak.starts();
    largestCount = std::max(largestCount, soak.largestCount());
}

// The sessions did exercise what they are meant to: enough frames, round ends, catches and
// full rounds.
void Soak::coverage()
{
    qInfo("all sessions: %d frames, %d round ends, %d catches, %d Starts, up to %d emojis", ticks,
          roundEnds, catches, starts, largestCount);
    QVERIFY(ticks >= 50000);
    QVERIFY(roundEnds >= 3);
    QVERIFY(catches >= 10);
    QVERIFY(largestCount >= 21);
}

QTEST_MAIN(Soak)
#include "tst_soak.moc"
