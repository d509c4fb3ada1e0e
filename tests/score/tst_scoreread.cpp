// SPDX-License-Identifier: MIT
// The love total that the window reads from the score file at start-up and hands to the
// settings dialog's bar.
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "seting_windows.h"
#include "ui_seting_windows.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// Writes a MyScore file into a temporary working directory, builds a real MainWindow there and
// checks that the total reaches the window, the settings window's copy and the progress bar. Qt
// Test runs startUpReadsTotal once for each row of its _data slot. The working directory belongs
// to the whole process, so each test enters its folder before making the window and leaves it
// through a scope guard, even when a check returns early.
class TstScoreRead : public QObject
{
    Q_OBJECT

private slots:
    void startUpReadsTotal_data();
    void startUpReadsTotal();
    void startUpInAFolderNamedInAnyBytes();
};

void TstScoreRead::startUpReadsTotal_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("contents");
    // The total and the bar have separate columns because the bar clamps: 250 stays 250 in the
    // window but shows as 100.
    QTest::addColumn<int>("loveTotal");
    QTest::addColumn<int>("barValue");

    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();

    QTest::newRow("no file") << false << QByteArray() << 0 << 0;
    QTest::newRow("empty file") << true << QByteArray() << 0 << 0;
    QTest::newRow("file without the key") << true << QByteArray("[General]\nOTHER=37\n") << 0 << 0;
    QTest::newRow("key in another section")
        << true << QByteArray("[Other]\nYOU_LOVE=37\n") << 0 << 0;
    QTest::newRow("empty value") << true << QByteArray("[General]\nYOU_LOVE=\n") << 0 << 0;
    QTest::newRow("letters") << true << QByteArray("[General]\nYOU_LOVE=abc\n") << 0 << 0;
    // The value counts only as a whole: 12 is not salvaged from the front of 12abc.
    QTest::newRow("number then letters")
        << true << QByteArray("[General]\nYOU_LOVE=12abc\n") << 0 << 0;
    QTest::newRow("fraction") << true << QByteArray("[General]\nYOU_LOVE=3.5\n") << 0 << 0;
    QTest::newRow("zero") << true << QByteArray("[General]\nYOU_LOVE=0\n") << 0 << 0;
    QTest::newRow("37") << true << QByteArray("[General]\nYOU_LOVE=37\n") << 37 << 37;
    // A key above the first section header counts as one in [General].
    QTest::newRow("key before any section") << true << QByteArray("YOU_LOVE=12\n") << 12 << 12;
    QTest::newRow("99") << true << QByteArray("[General]\nYOU_LOVE=99\n") << 99 << 99;
    QTest::newRow("100") << true << QByteArray("[General]\nYOU_LOVE=100\n") << 100 << 100;
    QTest::newRow("250, bar full") << true << QByteArray("[General]\nYOU_LOVE=250\n") << 250 << 100;
    QTest::newRow("largest int") << true << QByteArray("[General]\nYOU_LOVE=2147483647\n") << intMax
                                 << 100;
    QTest::newRow("one above int")
        << true << QByteArray("[General]\nYOU_LOVE=2147483648\n") << 0 << 0;
    // Cut to 32 bits this value would be 1215752191, a believable total, so only an exact 0 shows
    // that the range was checked.
    QTest::newRow("far above int, no truncation")
        << true << QByteArray("[General]\nYOU_LOVE=99999999999\n") << 0 << 0;
    // A negative total is kept; the bar cannot show a value below its minimum and stays at 0.
    QTest::newRow("negative") << true << QByteArray("[General]\nYOU_LOVE=-5\n") << -5 << 0;
    QTest::newRow("smallest int") << true << QByteArray("[General]\nYOU_LOVE=-2147483648\n")
                                  << intMin << 0;
    // Wrapping round would give 2147483647 and a full bar instead of 0.
    QTest::newRow("one below int")
        << true << QByteArray("[General]\nYOU_LOVE=-2147483649\n") << 0 << 0;
}

void TstScoreRead::startUpReadsTotal()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, contents);
    QFETCH(int, loveTotal);
    QFETCH(int, barValue);

    // Each case has its own working directory, since the score file is read from there.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // Declared after dir, so it runs first: the process has left the folder by the time
    // QTemporaryDir removes it.
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    if (fileExists) {
        // The relative name resolves against the directory just entered, and the end of this block
        // closes the file, which flushes the bytes before the window reads them.
        QFile file("MyScore");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), qint64(contents.size()));
    }

    {
        // The inner scope destroys the window before the file is checked, so a write made while
        // closing would be caught too.
        MainWindow w;
        QCOMPARE(w.loveTotal, loveTotal);
        QCOMPARE(w.settingsWindow->loveValue, loveTotal);
        QProgressBar *bar = w.settingsWindow->ui->LOVE_progress;
        QCOMPARE(bar->value(), barValue);
        QCOMPARE(bar->text(), QString::number(barValue) + '%');
    }

    // Reading the total at start-up writes nothing back.
    QCOMPARE(QFile::exists("MyScore"), fileExists);
    // Comparing bytes also catches a rewrite that keeps the value but changes the layout.
    if (fileExists) {
        QFile file("MyScore");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents);
    }
}

// Started in a folder whose name is not UTF-8, the game reads the total that is there, with no
// notice, and the bar shows it.
void TstScoreRead::startUpInAFolderNamedInAnyBytes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names files in UTF-16: no folder name is a sequence of arbitrary bytes");
#else
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QByteArray folder = QFile::encodeName(parent.path()) + "/x_\xff\xfe\xe9";
    if (::mkdir(folder.constData(), 0700) != 0)
        QSKIP(qPrintable("this file system refuses such a name: " +
                         QString::fromLocal8Bit(std::strerror(errno))));
    // QTemporaryDir cannot spell the name to remove it.
    const auto removeFolder =
        qScopeGuard([&folder] { std::filesystem::remove_all(folder.toStdString()); });
    const QString previous = QDir::currentPath();
    // Entered by its raw bytes, since a QString could not carry them unchanged to
    // QDir::setCurrent.
    QCOMPARE(::chdir(folder.constData()), 0);
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    {
        QFile file("MyScore");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("[General]\nYOU_LOVE=37\n") > 0);
    }

    // Declared last, so the window goes first, then the working directory is restored, and only
    // then is the folder removed.
    MainWindow w;
    QCOMPARE(w.loveTotal, 37);
    QCOMPARE(w.settingsWindow->ui->LOVE_progress->value(), 37);
    QVERIFY(!MainWindowProbe::storeNotice(w));
#endif
}

// Supplies a main() that creates the application object, which must exist before any widget is
// built.
QTEST_MAIN(TstScoreRead)
#include "tst_scoreread.moc"
