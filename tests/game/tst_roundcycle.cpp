// SPDX-License-Identifier: MIT
// The end of a round: the congratulation, the love total and the score file. These tests wait
// the real two and six seconds of the sequence. Each case has a score file of its own.
#include "gamestate.h"
#include "lockholder.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "scorestore.h"
#include "seting_windows.h"
#include "storenotice.h"
#include "testtime.h"
#include "ui_mainwindow.h"
#include "ui_seting_windows.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <functional>
#include <unistd.h>

namespace {

// A fresh, empty working directory for the score file, left again when the case ends.
class ScoreDir
{
public:
    ScoreDir() : previous(QDir::currentPath())
    {
        entered = dir.isValid() && QDir::setCurrent(dir.path());
    }
    ~ScoreDir() { QDir::setCurrent(previous); }
    ScoreDir(const ScoreDir &) = delete;
    ScoreDir &operator=(const ScoreDir &) = delete;

    bool entered = false;

private:
    QTemporaryDir dir;
    QString previous;
};

// Standard error of this process, diverted into a file for as long as the object lives.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        if (saved >= 0 && file.open())
            diverted = ::dup2(file.handle(), STDERR_FILENO) >= 0;
    }
    ~StandardErrorCapture()
    {
        std::fflush(stderr);
        if (saved >= 0) {
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
    }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    bool capturing() const { return diverted; }
    QString text()
    {
        std::fflush(stderr);
        QFile written(file.fileName());
        return written.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(written.readAll())
                                                 : QString();
    }

private:
    QTemporaryFile file;
    int saved = -1;
    bool diverted = false;
};

// The love total as the file on disk holds it right now, read as text so that no settings
// object of this process can answer from memory; empty when there is none.
QString storedLove()
{
    QFile file("MyScore");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inGeneral = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith('['))
            inGeneral = line == "[General]";
        else if (inGeneral && line.startsWith("YOU_LOVE="))
            return line.mid(int(qstrlen("YOU_LOVE=")));
    }
    return QString();
}

bool writeScoreFile(const QByteArray &contents)
{
    QFile file("MyScore");
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Frames are driven by hand: the frame timer is stopped, so no tick runs inside the waits.
void prepare(MainWindow &w)
{
    w.frameTimer->stop();
    w.resize(1920, 1080);
    pointerX = -5000;
    pointerY = -5000;
    currentFrameRate = 144;
}

// Catches the emoji at index 0 at the next tick.
void aimAtFirst(const MainWindow &w)
{
    pointerX = w.emojis[0].x + w.emojis[0].size / 2;
    pointerY = w.emojis[0].y + w.emojis[0].size / 2;
}

bool containerShown(const MainWindow &w)
{
    return w.ui->widget->isVisibleTo(const_cast<MainWindow *>(&w));
}

// What the round's end shows and stores while it waits, seen from an event handled in the
// wait that the sequence is in at the given moment.
struct Glimpse
{
    bool seen = false;
    bool containerShown = false;
    bool newAchieveEnabled = true;
    bool auxiliaryHidden = false;
    QString stored;
    int progress = -1;
    QSize picture;
    QSize minimumSize;
};

void glimpse(MainWindow &w, Glimpse &g)
{
    g.seen = true;
    g.containerShown = containerShown(w);
    g.newAchieveEnabled = w.ui->actionNew_Achieve->isEnabled();
    g.auxiliaryHidden = w.auxiliaryLabel && w.auxiliaryLabel->isHidden();
    g.stored = storedLove();
    g.progress = w.settingsWindow->ui->LOVE_progress->value();
    g.picture = w.ui->Congratulation->pixmap(Qt::ReturnByValue).size();
    g.minimumSize = w.ui->Congratulation->minimumSize();
}

// Queued before the tick, this runs at the first event the sequence's waits handle once the
// store has saved, ahead of anything the sequence itself posts.
void afterTheSave(MainWindow &w, const std::function<void()> &action)
{
    QMetaObject::invokeMethod(
        &w,
        [&w, action] {
            if (w.scoreStore->isSaving())
                afterTheSave(w, action);
            else
                action();
        },
        Qt::QueuedConnection);
}

void glimpseAtFirstEvent(MainWindow &w, Glimpse &g)
{
    afterTheSave(w, [&w, &g] { glimpse(w, g); });
}

void glimpseAt(int ms, MainWindow &w, Glimpse &g)
{
    QTimer::singleShot(ms, &w, [&w, &g] { glimpse(w, g); });
}

void confirmSettings(MainWindow &w, const QString &maxNum)
{
    w.settingsWindow->ui->lineEdit_Max_Num->setText(maxNum);
    w.settingsWindow->ui->Btn_Set_Confirm->click();
}

} // namespace

class TestRoundCycle : public QObject
{
    Q_OBJECT

private slots:
    void roundEndsAfterTheLastCatch();
    void loveThreshold_data();
    void loveThreshold();
    void clearAfterTheMaximumEndsTheRound();
    void configuredCount_data();
    void configuredCount();
    void unwritableStore();
    void totalFollowsTheFile();
    void confirmAfterTheMaximum_data();
    void confirmAfterTheMaximum();
    void totalSaturates();
    void frameTimerDuringTheRoundEnd_data();
    void frameTimerDuringTheRoundEnd();
    void heldLockKeepsTheWindowAnswering();
    void lastChanceAtClosing_data();
    void lastChanceAtClosing();
};

// The round adds the configured maximum count, not the one catch; the total is in the file
// while the congratulation is still showing, and a restarted game reads it back.
void TestRoundCycle::roundEndsAfterTheLastCatch()
{
    ScoreDir scores;
    QVERIFY(scores.entered);
    {
        MainWindow w;
        prepare(w);
        QCOMPARE(w.loveTotal, 0);
        MainWindowProbe::start(w);
        MainWindowProbe::newAchieve(w);
        w.maxNum = -1;
        w.emojis[0].catchCountdown = 0;
        aimAtFirst(w);
        MainWindowProbe::tick(w);
        QVERIFY(w.emojis.isEmpty());
        // Not in the tick that caught it.
        QCOMPARE(w.loveTotal, 0);
        QVERIFY(!containerShown(w));

        Glimpse during;
        glimpseAtFirstEvent(w, during);
        MainWindowProbe::tick(w);

        QVERIFY(during.seen);
        QVERIFY(during.containerShown);
        QCOMPARE(during.stored, QString("21"));
        QCOMPARE(during.progress, 21);
        QVERIFY(!during.newAchieveEnabled);
        QVERIFY(during.auxiliaryHidden);
        QCOMPARE(during.picture, QSize(5000, 1600));

        QVERIFY(!containerShown(w));
        QCOMPARE(w.loveTotal, 21);
        QCOMPARE(w.maxNum, 21);
        QCOMPARE(storedLove(), QString("21"));

        // Idle again: the next tick plays nothing.
        MainWindowProbe::tick(w);
        QCOMPARE(w.loveTotal, 21);
    }
    MainWindow restarted;
    QCOMPARE(restarted.loveTotal, 21);
    QCOMPARE(restarted.settingsWindow->ui->LOVE_progress->value(), 21);
}

void TestRoundCycle::loveThreshold_data()
{
    QTest::addColumn<int>("storedBefore");
    QTest::addColumn<bool>("love");

    QTest::newRow("total 90: congratulation") << 69 << false;
    QTest::newRow("total 91: Love, six seconds") << 70 << true;
}

// Above 90 the Love picture shows, and the sequence waits 4 s more before its usual 2 s. A Start
// during that longer wait is followed by the disabling of New_Achieve all the same.
void TestRoundCycle::loveThreshold()
{
    QFETCH(int, storedBefore);
    QFETCH(bool, love);

    ScoreDir scores;
    QVERIFY(scores.entered);
    QVERIFY(writeScoreFile("[General]\nYOU_LOVE=" + QByteArray::number(storedBefore) + "\n"));
    MainWindow w;
    prepare(w);
    QCOMPARE(w.loveTotal, storedBefore);
    w.maxNum = -1;

    Glimpse first;
    glimpseAtFirstEvent(w, first);
    Glimpse late;
    glimpseAt(3000, w, late);
    afterTheSave(w, [&w] { w.ui->actionStart->trigger(); });
    MainWindowProbe::tick(w);

    QCOMPARE(w.loveTotal, storedBefore + 21);
    QCOMPARE(storedLove(), QString::number(storedBefore + 21));
    QVERIFY(first.seen);
    QVERIFY(first.containerShown);
    QCOMPARE(first.stored, QString::number(storedBefore + 21));
    QVERIFY(!containerShown(w));
    QCOMPARE(w.emojis.size(), 1);
    // Disabled after the Love wait; a Start in the final wait is not undone.
    QCOMPARE(w.ui->actionNew_Achieve->isEnabled(), !love);
    if (love) {
        QCOMPARE(first.picture, QSize(980, 756));
        QCOMPARE(first.minimumSize, QSize(666, 500));
        // Past the usual two seconds the Love picture is still up.
        QVERIFY(late.seen);
        QVERIFY(late.containerShown);
        // It keeps the picture and the size.
        QCOMPARE(w.ui->Congratulation->pixmap(Qt::ReturnByValue).size(), QSize(980, 756));
        QCOMPARE(w.ui->Congratulation->minimumSize(), QSize(666, 500));
    } else {
        QCOMPARE(first.picture, QSize(5000, 1600));
        QCOMPARE(w.ui->Congratulation->minimumSize(), QSize(0, 0));
    }
}

// A round can end without a catch: once the maximum was marked, Clear empties the list and the
// next tick plays the sequence.
void TestRoundCycle::clearAfterTheMaximumEndsTheRound()
{
    ScoreDir scores;
    QVERIFY(scores.entered);
    MainWindow w;
    prepare(w);
    w.maxNum = 1;
    MainWindowProbe::start(w);
    MainWindowProbe::start(w);
    w.emojis[0].moveTo(1820, 300);
    MainWindowProbe::tick(w);
    QCOMPARE(w.maxNum, -1);

    MainWindowProbe::clear(w);
    QCOMPARE(w.maxNum, -1);
    QCOMPARE(w.loveTotal, 0);

    Glimpse during;
    glimpseAtFirstEvent(w, during);
    MainWindowProbe::tick(w);
    QVERIFY(during.containerShown);
    QCOMPARE(w.loveTotal, 21);
    QCOMPARE(w.maxNum, 21);
    QCOMPARE(storedLove(), QString("21"));
}

void TestRoundCycle::configuredCount_data()
{
    QTest::addColumn<QString>("maxNum");
    QTest::addColumn<int>("added");

    QTest::newRow("maxNum 1") << "1" << 1;
    QTest::newRow("maxNum 0") << "0" << 0;
}

// The single emoji of a Start never splits: its first side bounce marks the maximum; catching
// it ends the round, which adds the configured count.
void TestRoundCycle::configuredCount()
{
    QFETCH(QString, maxNum);
    QFETCH(int, added);

    ScoreDir scores;
    QVERIFY(scores.entered);
    QVERIFY(writeScoreFile("[General]\nYOU_LOVE=10\n"));
    MainWindow w;
    confirmSettings(w, maxNum);
    prepare(w);
    QCOMPARE(w.maxNum, added);

    MainWindowProbe::start(w);
    w.emojis[0].moveTo(1820, 300);
    MainWindowProbe::tick(w);
    QCOMPARE(w.emojis.size(), 1);
    QCOMPARE(w.maxNum, -1);

    w.emojis[0].catchCountdown = 0;
    aimAtFirst(w);
    MainWindowProbe::tick(w);
    QVERIFY(w.emojis.isEmpty());

    Glimpse during;
    glimpseAtFirstEvent(w, during);
    MainWindowProbe::tick(w);
    QVERIFY(during.containerShown);
    QCOMPARE(w.loveTotal, 10 + added);
    QCOMPARE(storedLove(), QString::number(10 + added));
    QCOMPARE(w.maxNum, added);
}

// Where the score file should be there is a folder: nothing can be stored, yet the game goes on,
// the total grows in memory and the player is told why, from the start and in the game itself,
// without the notice taking the keyboard, the pointer or the round's waits. Once the folder is
// gone, the next round end saves every round and the notice goes.
void TestRoundCycle::unwritableStore()
{
    ScoreDir scores;
    QVERIFY(scores.entered);
    QVERIFY(QDir().mkdir("MyScore"));
    // The player reads the path as the system writes it.
    const QString path = QDir::toNativeSeparators(QDir::current().absoluteFilePath("MyScore"));
    StandardErrorCapture standardError;
    QVERIFY(standardError.capturing());
    MainWindow w;
    prepare(w);
    w.show();
    QCOMPARE(w.loveTotal, 0);
    QVERIFY(MainWindowProbe::storeNotice(w));
    QVERIFY(MainWindowProbe::storeNotice(w)->isVisible());
    const QString notice = MainWindowProbe::storeNotice(w)->text();
    QVERIFY2(notice.startsWith("Your love total cannot be kept in " + path +
                               ": it is a folder, not a file."),
             qPrintable(notice));
    QCOMPARE(MainWindowProbe::storeNotice(w)->focusPolicy(), Qt::NoFocus);
    QVERIFY(w.childAt(MainWindowProbe::storeNotice(w)->geometry().center() +
                      MainWindowProbe::storeNotice(w)->parentWidget()->pos()) !=
            MainWindowProbe::storeNotice(w));

    for (int round = 1; round <= 2; ++round) {
        w.maxNum = -1;
        Glimpse during;
        glimpseAtFirstEvent(w, during);
        MainWindowProbe::tick(w);
        QVERIFY(during.containerShown);
        QCOMPARE(w.loveTotal, 21 * round);
        QCOMPARE(w.settingsWindow->ui->LOVE_progress->value(), 21 * round);
        QVERIFY(!containerShown(w));
        QVERIFY(MainWindowProbe::storeNotice(w)->isVisible());
        QCOMPARE(MainWindowProbe::storeNotice(w)->text(), notice);
    }
    QVERIFY(QFileInfo("MyScore").isDir());
    // Told once, with the full path.
    QCOMPARE(standardError.text(), "Pellmoor: " + notice + "\n");

    QVERIFY(QDir().rmdir("MyScore"));
    w.maxNum = -1;
    MainWindowProbe::tick(w);
    QCOMPARE(w.loveTotal, 63);
    QCOMPARE(storedLove(), QString("63"));
    QVERIFY(!MainWindowProbe::storeNotice(w)->isVisible());
    QCOMPARE(standardError.text(), "Pellmoor: " + notice + "\n");

    MainWindowProbe::start(w);
    const int x = w.emojis[0].x;
    MainWindowProbe::tick(w);
    QVERIFY(w.emojis[0].x != x);
}

// Another game in the same folder finished a round meanwhile: this round adds to the total as
// the file holds it now, and the window's total and bar follow the file. While saving works no
// notice is ever made.
void TestRoundCycle::totalFollowsTheFile()
{
    ScoreDir scores;
    QVERIFY(scores.entered);
    QVERIFY(writeScoreFile("[General]\nYOU_LOVE=10\n"));
    MainWindow w;
    prepare(w);
    QCOMPARE(w.loveTotal, 10);

    QVERIFY(writeScoreFile("[General]\nYOU_LOVE=20\n"));
    w.maxNum = -1;
    MainWindowProbe::tick(w);
    QCOMPARE(w.loveTotal, 41);
    QCOMPARE(storedLove(), QString("41"));
    QCOMPARE(w.settingsWindow->ui->LOVE_progress->value(), 41);
    QVERIFY(!MainWindowProbe::storeNotice(w));
    QVERIFY(!w.findChild<QLabel *>("storeNotice"));
}

void TestRoundCycle::confirmAfterTheMaximum_data()
{
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<bool>("splitsAgain");

    QTest::newRow("nothing changed") << "1" << false;
    QTest::newRow("count raised") << "2" << true;
}

// Confirming the settings once the round has reached its maximum keeps the round's credit, also
// when the emojis are cleared before any of them hits a side wall again, while a raised count
// still lets the round split further.
void TestRoundCycle::confirmAfterTheMaximum()
{
    QFETCH(QString, confirmed);
    QFETCH(bool, splitsAgain);

    ScoreDir scores;
    QVERIFY(scores.entered);
    MainWindow w;
    confirmSettings(w, "1");
    prepare(w);
    MainWindowProbe::start(w);
    w.emojis[0].moveTo(1820, 300);
    MainWindowProbe::tick(w);
    QCOMPARE(w.maxNum, -1);
    QCOMPARE(w.emojis.size(), 1);

    confirmSettings(w, confirmed);
    QCOMPARE(w.maxNum, confirmed.toInt());
    if (splitsAgain) {
        w.emojis[0].moveTo(1820, 300);
        w.emojis[0].dirX = 1;
        MainWindowProbe::tick(w);
        QCOMPARE(w.emojis.size(), 2);
    }

    MainWindowProbe::clear(w);
    MainWindowProbe::tick(w);
    QCOMPARE(w.loveTotal, confirmed.toInt());
    QCOMPARE(storedLove(), confirmed);
    QCOMPARE(w.maxNum, confirmed.toInt());
    // The credit went with the round: the next empty frame plays nothing.
    MainWindowProbe::tick(w);
    QCOMPARE(w.loveTotal, confirmed.toInt());
}

// A stored total near the top of the int range stops there instead of wrapping.
void TestRoundCycle::totalSaturates()
{
    ScoreDir scores;
    QVERIFY(scores.entered);
    QVERIFY(writeScoreFile("[General]\nYOU_LOVE=2147483640\n"));
    {
        MainWindow w;
        prepare(w);
        QCOMPARE(w.loveTotal, 2147483640);
        w.maxNum = -1;
        MainWindowProbe::tick(w);
        QCOMPARE(w.loveTotal, INT_MAX);
        QCOMPARE(storedLove(), QString::number(INT_MAX));
        QCOMPARE(w.settingsWindow->ui->LOVE_progress->value(), 100);
    }
    MainWindow restarted;
    QCOMPARE(restarted.loveTotal, INT_MAX);
}

void TestRoundCycle::frameTimerDuringTheRoundEnd_data()
{
    QTest::addColumn<bool>("confirm");

    QTest::newRow("frames stand still") << false;
    QTest::newRow("confirmed settings restart the frames") << true;
}

// Played by the frame timer itself: while it waits, the timer delivers no frame, so an emoji
// started meanwhile stands still, unless confirming the settings restarts the timer; the nested
// ticks then move it, and none of them plays the sequence again.
void TestRoundCycle::frameTimerDuringTheRoundEnd()
{
    QFETCH(bool, confirm);

    ScoreDir scores;
    QVERIFY(scores.entered);
    MainWindow w;
    w.resize(1920, 1080);
    pointerX = -5000;
    pointerY = -5000;
    w.maxNum = -1;

    bool started = false;
    QTimer::singleShot(100, &w, [&] {
        started = containerShown(w);
        MainWindowProbe::start(w);
        if (confirm)
            w.settingsWindow->ui->Btn_Set_Confirm->click();
    });
    int xDuringWait = -1;
    QTimer::singleShot(1000, &w, [&] {
        if (!w.emojis.isEmpty() && containerShown(w))
            xDuringWait = w.emojis[0].x;
    });

    QTRY_VERIFY_WITH_TIMEOUT(xDuringWait != -1 && !containerShown(w), scaledMs(15000));
    w.frameTimer->stop();
    QVERIFY(started);
    QCOMPARE(w.loveTotal, 21);
    QCOMPARE(storedLove(), QString("21"));
    if (confirm)
        QVERIFY(xDuringWait != 960);
    else
        QCOMPARE(xDuringWait, 960);
}

// Another program holds Qt's lock of the score file, as a QSettings writer waiting for ever
// does: the round end goes on handling events while the store tries, the congratulation keeps
// its two seconds, and the round waits for the next round end with the notice. Once the lock
// is free, every round counts.
void TestRoundCycle::heldLockKeepsTheWindowAnswering()
{
    ScoreDir scores;
    QVERIFY(scores.entered);
    QVERIFY(writeScoreFile("[General]\nYOU_LOVE=10\n"));
    MainWindow w;
    prepare(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QProcess holder;
    QVERIFY(startHolding(holder, "MyScore.lock"));
    Glimpse late;
    glimpseAt(1900, w, late);
    bool answeredWhileSaving = false;
    QTimer answering;
    connect(&answering, &QTimer::timeout, &w,
            [&] { answeredWhileSaving = answeredWhileSaving || w.scoreStore->isSaving(); });
    answering.start(10);
    w.maxNum = -1;
    MainWindowProbe::tick(w);
    answering.stop();
    QVERIFY(answeredWhileSaving);
    QVERIFY(late.seen && late.containerShown);
    QVERIFY(!containerShown(w));
    QCOMPARE(w.loveTotal, 31);
    QCOMPARE(w.settingsWindow->ui->LOVE_progress->value(), 31);
    QCOMPARE(storedLove(), QString("10"));
    QVERIFY(MainWindowProbe::storeNotice(w) && MainWindowProbe::storeNotice(w)->isVisible());
    const QString notice = MainWindowProbe::storeNotice(w)->text();
    QVERIFY2(notice.contains(" holds MyScore.lock (process " + QString::number(holder.processId())),
             qPrintable(notice));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(scaledMs(10000)));
    w.maxNum = -1;
    MainWindowProbe::tick(w);
    QCOMPARE(w.loveTotal, 52);
    QCOMPARE(storedLove(), QString("52"));
    QVERIFY(!MainWindowProbe::storeNotice(w)->isVisible());
}

void TestRoundCycle::lastChanceAtClosing_data()
{
    QTest::addColumn<bool>("mended");

    QTest::newRow("mended before closing") << true;
    QTest::newRow("still in the way at closing") << false;
}

// Rounds counted only in memory get one more save when the window goes; when that fails too,
// standard error says how many are lost.
void TestRoundCycle::lastChanceAtClosing()
{
    QFETCH(bool, mended);

    ScoreDir scores;
    QVERIFY(scores.entered);
    QVERIFY(QDir().mkdir("MyScore"));
    const QString path = QDir::toNativeSeparators(QDir::current().absoluteFilePath("MyScore"));
    StandardErrorCapture standardError;
    QVERIFY(standardError.capturing());
    QString notice;
    {
        MainWindow w;
        prepare(w);
        w.maxNum = -1;
        MainWindowProbe::tick(w);
        QCOMPARE(w.loveTotal, 21);
        notice = MainWindowProbe::storeNotice(w)->text();
        if (mended)
            QVERIFY(QDir().rmdir("MyScore"));
    }
    const QString told = "Pellmoor: " + notice + "\n";
    if (mended) {
        QCOMPARE(storedLove(), QString("21"));
        QCOMPARE(standardError.text(), told);
    } else {
        QVERIFY(QFileInfo("MyScore").isDir());
        QCOMPARE(standardError.text(),
                 told +
                     "Pellmoor: closing without saving 1 round (21 love), which is lost: the "
                     "love total cannot be kept in " +
                     path + ": it is a folder, not a file.\n");
    }
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0) {
        QCoreApplication app(argc, argv);
        return holdLock(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestRoundCycle test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_roundcycle.moc"
