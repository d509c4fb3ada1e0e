// SPDX-License-Identifier: MIT
// The love total on disk: two games sharing one file, files that are not regular files, values
// that cannot be read and a store that cannot be written for a while. Real files and real
// processes throughout; every case works in a temporary folder of its own.
#include "scorestore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace {

// Run as `tst_scorestore --add-rounds N COUNT` the program is one game finishing N rounds of
// COUNT in its working directory; it fails when any round was not saved.
int addRoundsAsAGame(int rounds, int count)
{
    ScoreStore store(QStringLiteral("MyScore"));
    store.readTotal();
    for (int i = 0; i < rounds; ++i) {
        store.addRound(count);
        if (!store.notice().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(store.notice()));
            return 1;
        }
    }
    return 0;
}

bool writeFile(const QString &name, const QByteArray &contents)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The total as the file holds it, through a settings object of its own name so that nothing
// cached in this process answers.
QVariant storedTotal(const QString &folder)
{
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("copy"));
    if (!QFile::copy(folder + QStringLiteral("/MyScore"), copy))
        return QVariant();
    return QSettings(copy, QSettings::IniFormat).value(QStringLiteral("YOU_LOVE"));
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestScoreStore : public QObject
{
    Q_OBJECT

private slots:
    void twoGamesShareTheFile();
    void unusableFile_data();
    void unusableFile();
    void linkToAScoreFileElsewhere();
    void unreadableValueIsKeptAside_data();
    void unreadableValueIsKeptAside();
    void unwritableUntilTheFolderIsFreed();
};

// Two games in one folder finish rounds at the same time: every round counts once and the file
// is never torn, so neither game ever finds an unreadable value to keep aside.
void TestScoreStore::twoGamesShareTheFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath("MyScore"), "[General]\nYOU_LOVE=10\n"));

    const int rounds = 60;
    QProcess games[2];
    const int counts[2] = {2, 3};
    for (int i = 0; i < 2; ++i) {
        games[i].setWorkingDirectory(folder.path());
        games[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        games[i].start(QCoreApplication::applicationFilePath(),
                       {"--add-rounds", QString::number(rounds), QString::number(counts[i])});
    }
    for (QProcess &game : games) {
        QVERIFY(game.waitForFinished(90000));
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
    }

    QCOMPARE(storedTotal(folder.path()), QVariant(QStringLiteral("310")));
    // No lock is left behind and no value was ever found unreadable.
    QCOMPARE(folderEntries(folder.path()), QStringList{"MyScore"});
}

void TestScoreStore::unusableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder") << "folder"
                            << "it is a folder, not a file";
    QTest::newRow("named pipe") << "pipe"
                                << "it is a named pipe, not a file";
    QTest::newRow("link to a device node") << "device"
                                           << "it is a device, not a file";
    QTest::newRow("link to nothing") << "dangling"
                                     << "it is a link to {folder}/elsewhere, which does not exist";
}

// Such a MyScore is neither read (a pipe would block the start for ever) nor written through (a
// link to a device would have the device replaced); the total counts in memory meanwhile.
void TestScoreStore::unusableFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

#ifdef Q_OS_WIN
    // A Windows folder holds no named pipes or device nodes, and QFile::link makes a shell
    // shortcut there, which the file system does not follow.
    if (kind != "folder")
        QSKIP("no such file on Windows");
#endif
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    reason.replace("{folder}", folder.path());
    const QString name = folder.filePath("MyScore");
    namespace fs = std::filesystem;
    fs::file_type targetType = fs::file_type::not_found;
    if (kind == "folder") {
        QVERIFY(QDir(folder.path()).mkdir("MyScore"));
        targetType = fs::file_type::directory;
#ifndef Q_OS_WIN
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        targetType = fs::file_type::fifo;
    } else if (kind == "device") {
        // A node of our own with the numbers of /dev/null; only root may make one.
        const QByteArray node = QFile::encodeName(folder.filePath("node"));
        if (::mknod(node.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
        QVERIFY(QFile::link("node", name));
        targetType = fs::file_type::character;
#endif
    } else {
        QVERIFY(QFile::link("elsewhere", name));
    }
    const QStringList entries = folderEntries(folder.path());

    ScoreStore store(name);
    QCOMPARE(store.filePath(), name);
    QCOMPARE(store.readTotal(), 0);
    QVERIFY2(store.notice().contains(QDir::toNativeSeparators(name) + ": " + reason),
             qPrintable(store.notice()));
    QCOMPARE(store.addRound(4), 4);
    QCOMPARE(store.addRound(5), 9);
    QVERIFY(store.notice().contains(reason));

    QCOMPARE(fs::status(fsPath(name)).type(), targetType);
    QCOMPARE(folderEntries(folder.path()), entries);
    if (kind == "folder")
        QVERIFY(QDir(name).isEmpty());
}

// A link to a real score file is read and written through, and stays a link.
void TestScoreStore::linkToAScoreFileElsewhere()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shell shortcut on Windows, not a link the file system follows");
#endif
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("elsewhere"));
    const QString target = folder.filePath("elsewhere/score.ini");
    QVERIFY(writeFile(target, "[General]\nYOU_LOVE=7\n"));
    QVERIFY(QFile::link(target, folder.filePath("MyScore")));

    ScoreStore store(folder.filePath("MyScore"));
    QCOMPARE(store.readTotal(), 7);
    QCOMPARE(store.addRound(3), 10);
    QCOMPARE(store.notice(), QString());
    QVERIFY(QFileInfo(folder.filePath("MyScore")).isSymLink());
    QCOMPARE(QSettings(target, QSettings::IniFormat).value("YOU_LOVE").toInt(), 10);
}

void TestScoreStore::unreadableValueIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<int>("startTotal");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("earlierCopy");

    const auto holding = [](const QByteArray &value) {
        return "[General]\nYOU_LOVE=" + value + "\n[Other]\nkept=1\n";
    };
    QTest::newRow("fraction") << holding("30.0") << 0 << "it holds \"30.0\"" << false;
    QTest::newRow("inner blank") << holding("3 0") << 0 << "it holds \"3 0\"" << false;
    QTest::newRow("list") << holding("30, 5") << 0 << "it holds \"30, 5\"" << false;
    QTest::newRow("above int") << holding("2147483648") << 0 << "it holds \"2147483648\"" << false;
    QTest::newRow("an earlier copy stays") << holding("30.0") << 0 << "it holds \"30.0\"" << true;
    // QSettings reads the value but would rewrite the file without what it cannot parse.
    QTest::newRow("damaged file, value read") << QByteArray("[General\nYOU_LOVE=30\n") << 30
                                              << "it is not a well-formed INI file" << false;
}

// A value that is present but no plain whole number reads as 0. Before the first write over
// such a file, or over one QSettings cannot parse whole, it is kept beside it, never over an
// earlier copy, and the player is told.
void TestScoreStore::unreadableValueIsKeptAside()
{
    QFETCH(QByteArray, original);
    QFETCH(int, startTotal);
    QFETCH(QString, why);
    QFETCH(bool, earlierCopy);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    QVERIFY(writeFile(name, original));
    if (earlierCopy)
        QVERIFY(writeFile(name + ".unreadable", "an earlier copy"));
    const QString keptAs = name + (earlierCopy ? ".unreadable.2" : ".unreadable");

    ScoreStore store(name);
    QCOMPARE(store.readTotal(), startTotal);
    QVERIFY2(store.notice().startsWith("The love total in " + QDir::toNativeSeparators(name) +
                                       " cannot be read as it stands (" + why),
             qPrintable(store.notice()));
    QVERIFY(!QFile::exists(keptAs));

    QCOMPARE(store.addRound(2), startTotal + 2);
    QCOMPARE(readFile(keptAs), original);
    QVERIFY2(store.notice().contains(why) &&
                 store.notice().endsWith("kept as " + QDir::toNativeSeparators(keptAs) + "."),
             qPrintable(store.notice()));
    QCOMPARE(storedTotal(folder.path()), QVariant(QString::number(startTotal + 2)));
    QCOMPARE(QSettings(name, QSettings::IniFormat).value("Other/kept").toInt(),
             original.contains("[Other]") ? 1 : 0);
    if (earlierCopy)
        QCOMPARE(readFile(name + ".unreadable"), QByteArray("an earlier copy"));

    // Kept once: the next round writes over a file it can read, and the notice goes.
    const QStringList entries = folderEntries(folder.path());
    QCOMPARE(store.addRound(2), startTotal + 4);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(folderEntries(folder.path()), entries);
}

// A folder named MyScore is in the way: rounds go on counting, the player is told why, and once
// the folder is gone the next round end saves every round since the start.
void TestScoreStore::unwritableUntilTheFolderIsFreed()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    QVERIFY(QDir(folder.path()).mkdir("MyScore"));

    ScoreStore store(name);
    QCOMPARE(store.readTotal(), 0);
    QCOMPARE(store.addRound(21), 21);
    QCOMPARE(store.addRound(21), 42);
    const QString notice = store.notice();
    QVERIFY2(notice.startsWith("Your love total cannot be kept in " +
                               QDir::toNativeSeparators(name) + ": "),
             qPrintable(notice));

    QVERIFY(QDir(name).removeRecursively());
    QCOMPARE(store.addRound(21), 63);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(storedTotal(folder.path()), QVariant(QStringLiteral("63")));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--add-rounds") == 0)
        return addRoundsAsAGame(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    TestScoreStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scorestore.moc"
