// SPDX-License-Identifier: MIT
// The love total on disk: two games sharing one file, files that are not regular files, values
// that cannot be read and a store that cannot be written for a while. Real files and real
// processes throughout; every case works in a temporary folder of its own.
#include "lockholder.h"
#include "scorestore.h"
#include "testtime.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#ifndef Q_OS_WIN
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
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
        // A game's next round end is seconds away, never at once: a game that took the lock
        // again the moment it let go would keep the other one out for all its rounds, past the
        // wait's bound where saving is slow (Windows, Wine). A pause longer than the other's
        // 20 ms between tries still lets the rounds of the two games meet.
        QThread::msleep(25);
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

// The working directory, entered by its bytes and left again when the object goes.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QByteArray &path) : previous(QDir::currentPath())
    {
        entered = ::chdir(path.constData()) == 0;
    }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    bool entered = false;

private:
    QString previous;
};

QStringList workingFolderEntries()
{
    QStringList names;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        names << QFile::decodeName(QByteArray::fromStdString(entry.path().filename().string()));
    names.sort();
    return names;
}

// An immutable file cannot be replaced, as a file another program has open cannot be on
// Windows. Only root may set the flag, and only on some file systems.
bool setImmutable(const QString &name, bool immutable)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name)
    Q_UNUSED(immutable)
    return false;
#else
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
#endif
}

int makeFolder(const char *name)
{
#ifdef Q_OS_WIN
    return ::mkdir(name);
#else
    return ::mkdir(name, 0700);
#endif
}

// A small file system of our own that can be filled; only root may mount one.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &where) : path(QFile::encodeName(where))
    {
#ifndef Q_OS_WIN
        mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k") == 0;
#endif
    }
    ~SmallDisk()
    {
#ifndef Q_OS_WIN
        if (mounted)
            ::umount2(path.constData(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted = false;

private:
    QByteArray path;
};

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
    void bothBuildsWriteTheSameBytes_data();
    void bothBuildsWriteTheSameBytes();
    void folderNamedInAnyBytes();
    void deepFolder();
    void removedFolder();
    void longPathInTheNotice_data();
    void longPathInTheNotice();
    void fullDisk();
    void lockHeldByAnotherProgram_data();
    void lockHeldByAnotherProgram();
    void fileThatCannotBeReplacedForAWhile();
    void lastChanceAtClosing();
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
        QVERIFY(game.waitForFinished(scaledMs(90000)));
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
    // Qt 6 alone would read 30 up to the NUL byte, Qt 5 alone the whole.
    QTest::newRow("NUL byte") << holding(QByteArray("30\0\0junk", 8)) << 0
                              << "it holds \"30\\0\\0junk\"" << false;
    // Read as UTF-8 by both builds, so the notice quotes it as the player wrote it.
    QTest::newRow("not ASCII") << holding("三十") << 0 << "it holds \"三十\"" << false;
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

void TestScoreStore::bothBuildsWriteTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // With no line end in the file to follow, the game writes the system's own, as QSettings
    // does.
#ifdef Q_OS_WIN
    const QByteArray newLine = "\r\n";
#else
    const QByteArray newLine = "\n";
#endif
    QTest::newRow("no file") << QByteArray() << "[General]" + newLine + "YOU_LOVE=5" + newLine;
    QTest::newRow("written by the Qt 6 build: UTF-8")
        << QByteArray("[General]\nYOU_LOVE=10\nplayer=张三 Zoë\n")
        << QByteArray("[General]\nYOU_LOVE=15\nplayer=张三 Zoë\n");
    QTest::newRow("written by the Qt 5 build: escapes")
        << QByteArray("[General]\nYOU_LOVE=10\nplayer=\\x5f20\\x4e09 Zo\\xeb\n\n[Other]\nkept=1\n")
        << QByteArray("[General]\nYOU_LOVE=15\nplayer=\\x5f20\\x4e09 Zo\\xeb\n\n[Other]\nkept=1\n");
    QTest::newRow("comments, blanks and Windows line ends")
        << QByteArray("; mine\r\n[General]\r\nYOU_LOVE = 10\r\n\r\n[Other]\r\nkept=1\r\n")
        << QByteArray("; mine\r\n[General]\r\nYOU_LOVE = 15\r\n\r\n[Other]\r\nkept=1\r\n");
    QTest::newRow("no line end at the end")
        << QByteArray("[General]\nYOU_LOVE=10") << QByteArray("[General]\nYOU_LOVE=15");
    QTest::newRow("key before any section") << QByteArray("YOU_LOVE=10\n[Other]\nYOU_LOVE=3\n")
                                            << QByteArray("YOU_LOVE=15\n[Other]\nYOU_LOVE=3\n");
    QTest::newRow("quoted, twice, lower-case section")
        << QByteArray("[general]\nYOU_LOVE=\"4\"\nYOU_LOVE=\"10\"\n")
        << QByteArray("[general]\nYOU_LOVE=15\nYOU_LOVE=15\n");
    QTest::newRow("no total yet") << QByteArray("[Other]\nplayer=张三 Zoë\n")
                                  << QByteArray(
                                         "[General]\nYOU_LOVE=5\n[Other]\nplayer=张三 Zoë\n");
    QTest::newRow("section without the total")
        << QByteArray("[General]\nplayer=Zoë") << QByteArray("[General]\nYOU_LOVE=5\nplayer=Zoë");
    QTest::newRow("a header alone")
        << QByteArray("[General]") << "[General]" + newLine + "YOU_LOVE=5" + newLine;
    QTest::newRow("a continued value that looks like the key")
        << QByteArray("[General]\nnote=a \\\nYOU_LOVE=99\nYOU_LOVE=10\n")
        << QByteArray("[General]\nnote=a \\\nYOU_LOVE=99\nYOU_LOVE=15\n");
}

// The round changes the total's line and nothing else, byte for byte, under either Qt: a file
// written by one build is read and rewritten by the other as it was. The fixtures are the bytes
// each build's QSettings wrote.
void TestScoreStore::bothBuildsWriteTheSameBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    if (!before.isNull())
        QVERIFY(writeFile(name, before));
    ScoreStore store(name);
    const int total = store.readTotal();
    QCOMPARE(store.notice(), QString());
    QCOMPARE(store.addRound(5), total + 5);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile(name), after);
    QCOMPARE(folderEntries(folder.path()), QStringList{"MyScore"});
}

// The working folder's name is not UTF-8: the file is read and written all the same, and the
// notice spells the folder as well as it can.
void TestScoreStore::folderNamedInAnyBytes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names files in UTF-16: no folder name is a sequence of arbitrary bytes");
#endif
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QByteArray folder = QFile::encodeName(parent.path()) + "/x_\xff\xfe\xe9";
    if (makeFolder(folder.constData()) != 0)
        QSKIP(qPrintable("this file system refuses such a name: " +
                         QString::fromLocal8Bit(std::strerror(errno))));
    // QTemporaryDir cannot spell the name to remove it.
    const auto removeFolder =
        qScopeGuard([&folder] { std::filesystem::remove_all(folder.toStdString()); });
    WorkingFolder working(folder);
    QVERIFY(working.entered);
    QVERIFY(writeFile("MyScore", "[General]\nYOU_LOVE=30.0\nplayer=Zoë\n"));

    ScoreStore store("MyScore");
    const QString shown = QFile::decodeName(folder) + "/MyScore";
    QVERIFY(shown.contains(QChar::ReplacementCharacter));
    QCOMPARE(store.filePath(), shown);
    QCOMPARE(store.readTotal(), 0);
    QVERIFY2(store.notice().startsWith("The love total in " + shown + " cannot be read"),
             qPrintable(store.notice()));
    QCOMPARE(store.addRound(4), 4);
    QVERIFY2(store.notice().endsWith("kept as " + shown + ".unreadable."),
             qPrintable(store.notice()));
    QCOMPARE(store.addRound(4), 8);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile("MyScore"), QByteArray("[General]\nYOU_LOVE=8\nplayer=Zoë\n"));
    QCOMPARE(readFile("MyScore.unreadable"), QByteArray("[General]\nYOU_LOVE=30.0\nplayer=Zoë\n"));
    QCOMPARE(workingFolderEntries(), (QStringList{"MyScore", "MyScore.unreadable"}));

    ScoreStore restarted("MyScore");
    QCOMPARE(restarted.readTotal(), 8);
}

// A working folder deeper than any path the system takes: the game saves there, reached by a
// relative name. The same file named by its full path cannot be reached; the notice gives the
// system's words and keeps the long path to a line, the file name whole.
void TestScoreStore::deepFolder()
{
#ifdef Q_OS_WIN
    QSKIP("a Windows program cannot enter a folder deeper than 260 characters");
#endif
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    WorkingFolder working(QFile::encodeName(parent.path()));
    QVERIFY(working.entered);
    const QByteArray step(200, 'd');
    QByteArray full = QFile::encodeName(parent.path());
    int depth = 0;
    // Taken apart from the bottom up: no path names the deepest folders.
    const auto removeSteps = qScopeGuard([&depth, &step] {
        ::unlink("MyScore");
        for (; depth > 0; --depth)
            if (::chdir("..") != 0 || ::rmdir(step.constData()) != 0)
                break;
    });
    while (full.size() < 5000) {
        QCOMPARE(makeFolder(step.constData()), 0);
        QCOMPARE(::chdir(step.constData()), 0);
        ++depth;
        full += '/' + step;
    }

    ScoreStore store("MyScore");
    QCOMPARE(store.readTotal(), 0);
    QCOMPARE(store.addRound(6), 6);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile("MyScore"), QByteArray("[General]\nYOU_LOVE=6\n"));

    ScoreStore byFullPath(QFile::decodeName(full) + "/MyScore");
    QCOMPARE(byFullPath.addRound(1), 1);
    const QString notice = byFullPath.notice();
    QVERIFY2(notice.contains("/MyScore: File name too long. The game goes on"), qPrintable(notice));
    QVERIFY2(notice.startsWith("Your love total cannot be kept in " + parent.path().left(16)),
             qPrintable(notice));
    QVERIFY(notice.contains("…"));
    QVERIFY2(notice.size() < 400, qPrintable(notice));
    QCOMPARE(readFile("MyScore"), QByteArray("[General]\nYOU_LOVE=6\n"));
}

// The working folder is removed while the game runs: the notice says so; once a folder of that
// name is back, the rounds since are saved there.
void TestScoreStore::removedFolder()
{
#ifdef Q_OS_WIN
    QSKIP("Windows removes no folder that is a program's working folder");
#endif
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath("game");
    QVERIFY(QDir().mkdir(folder));
    WorkingFolder working(QFile::encodeName(folder));
    QVERIFY(working.entered);

    ScoreStore store("MyScore");
    QCOMPARE(store.readTotal(), 0);
    QCOMPARE(store.addRound(3), 3);
    QCOMPARE(store.notice(), QString());

    QVERIFY(QDir(folder).removeRecursively());
    QCOMPARE(store.addRound(4), 7);
    QVERIFY2(store.notice().startsWith("Your love total cannot be kept in " + folder +
                                       "/MyScore: the folder " + folder + " no longer exists."),
             qPrintable(store.notice()));

    QVERIFY(QDir().mkdir(folder));
    // What the removed file held went with it; the rounds since are kept.
    QCOMPARE(store.addRound(5), 9);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(storedTotal(folder), QVariant(QStringLiteral("9")));
}

void TestScoreStore::longPathInTheNotice_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("reason");

    const QString folder =
        QRegularExpression::escape(QDir::toNativeSeparators(QDir::tempPath() + "/pellmoor-gone"));
    QTest::newRow("3,000 characters")
        << QString(200, 'd') << 3000 << "the folder " + folder + "[^ ]*…d+ no longer exists";
    // Characters outside the BMP, 8,000 bytes: an ellipsis never splits one.
#ifdef Q_OS_WIN
    // Windows reaches no path this long and finds no such folder.
    const QString tooLong = "the folder " + folder + "[^ ]*…[^ ]* no longer exists";
#else
    const QString tooLong = "File name too long";
#endif
    QTest::newRow("4,000 characters of emoji")
        << QString::fromUtf8("💗").repeated(50) << 4000 << tooLong;
}

// A very long path keeps the notice to a few lines: its middle gives way to an ellipsis, its
// beginning, the file name and the reason stay whole.
void TestScoreStore::longPathInTheNotice()
{
#ifdef Q_OS_WIN
    QSKIP("the rows are made for the Linux temporary folder and its reasons; Windows reaches no "
          "path this long");
#endif
    QFETCH(QString, step);
    QFETCH(int, length);
    QFETCH(QString, reason);

    QString folder = QDir::tempPath() + "/pellmoor-gone";
    while (folder.size() < length)
        folder += '/' + step;
    ScoreStore store(folder + "/MyScore");
    QCOMPARE(store.addRound(1), 1);
    const QString notice = store.notice();
    QVERIFY2(notice.size() < 400, qPrintable(notice));
    const QRegularExpression expected(
        "^Your love total cannot be kept in " +
        QRegularExpression::escape(QDir::toNativeSeparators(QDir::tempPath() + "/pellmoor-gone")) +
        "[^ ]*…[^ ]*[/\\\\]MyScore: " + reason +
        "\\. The game goes on counting your rounds and saves them all at a round's end as soon "
        "as the file can be written\\.$");
    QVERIFY2(expected.match(notice).hasMatch(), qPrintable(notice));
    for (int i = 0; i < notice.size(); ++i) {
        if (notice.at(i).isHighSurrogate())
            QVERIFY(i + 1 < notice.size() && notice.at(++i).isLowSurrogate());
        else
            QVERIFY(!notice.at(i).isLowSurrogate());
    }
}

// A full disk: the old total stays whole, the notice names the system's reason, and once there is
// room the next round saves them all.
void TestScoreStore::fullDisk()
{
#ifdef Q_OS_WIN
    QSKIP("no small disk of our own can be mounted on Windows");
#endif
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SmallDisk disk(folder.path());
    if (!disk.mounted)
        QSKIP("mounting a small disk needs root");
    const QString name = folder.filePath("MyScore");
    QVERIFY(writeFile(name, "[General]\nYOU_LOVE=10\n"));
    {
        QFile filler(folder.filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    ScoreStore store(name);
    QCOMPARE(store.readTotal(), 10);
    QCOMPARE(store.addRound(5), 15);
    QVERIFY2(store.notice().startsWith("Your love total cannot be kept in " + name +
                                       ": No space left on device. "),
             qPrintable(store.notice()));
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=10\n"));
    QCOMPARE(folderEntries(folder.path()).join(' '), QString("MyScore filler"));

    QVERIFY(QFile::remove(folder.filePath("filler")));
    QCOMPARE(store.addRound(5), 20);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=20\n"));
}

void TestScoreStore::lockHeldByAnotherProgram_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("staysHeld");

    QTest::newRow("Qt's lock, held by a QSettings writer") << "MyScore.lock" << true;
    QTest::newRow("the round lock, held by another game") << "MyScore.round.lock" << true;
    QTest::newRow("a lock left by a program that has ended") << "MyScore.lock" << false;
}

// A lock held by another program is never waited for in one go: the store tries between short
// waits it asks of its caller, within a bound, and then the round waits for the next one with
// the notice. A lock whose program has ended is taken over at once.
void TestScoreStore::lockHeldByAnotherProgram()
{
    QFETCH(QString, lock);
    QFETCH(bool, staysHeld);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    QVERIFY(writeFile(name, "[General]\nYOU_LOVE=10\n"));
    QProcess holder;
    QVERIFY(startHolding(holder, lock, folder.path()));
    if (!staysHeld) {
        holder.kill();
        QVERIFY(holder.waitForFinished(scaledMs(10000)));
        QVERIFY(QFile::exists(folder.filePath(lock)));
    }

    int waits = 0;
    int longestWait = 0;
    const ScoreStore::Wait wait = [&](int ms) {
        ++waits;
        longestWait = qMax(longestWait, ms);
        return ScoreStore::sleep(ms);
    };
    ScoreStore store(name);
    QCOMPARE(store.readTotal(wait), 10);
    QCOMPARE(store.addRound(5, wait), 15);
    if (!staysHeld) {
        QCOMPARE(store.notice(), QString());
        QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=15\n"));
        QCOMPARE(folderEntries(folder.path()), QStringList{"MyScore"});
        return;
    }
    QVERIFY2(waits > 10, qPrintable(QString::number(waits)));
    QVERIFY(longestWait <= 100);
    const QString notice = store.notice();
    QVERIFY2(notice.contains(": tst_scorestore holds " + lock + " (process " +
                             QString::number(holder.processId())),
             qPrintable(notice));
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=10\n"));

    // Asked to stop waiting, it stops at once.
    waits = 0;
    QCOMPARE(store.addRound(5, [&](int) { return ++waits < 3; }), 20);
    QCOMPARE(waits, 3);

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(scaledMs(10000)));
    QCOMPARE(store.addRound(5), 25);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=25\n"));
    QCOMPARE(folderEntries(folder.path()), QStringList{"MyScore"});
}

// A score file that cannot be replaced for a moment is tried again between short waits, within
// the same bound as a held lock; past it the round waits for the next one with the system's
// reason, and the old total stays whole.
void TestScoreStore::fileThatCannotBeReplacedForAWhile()
{
#ifdef Q_OS_WIN
    QSKIP("the immutable flag is Linux's stand-in for a file another program has open, which two "
          "games meet on Windows itself");
#endif
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    QVERIFY(writeFile(name, "[General]\nYOU_LOVE=10\n"));
    if (!setImmutable(name, true))
        QSKIP("making a file immutable needs root and a file system that has the flag");
    const auto mutableAgain = qScopeGuard([&name] { setImmutable(name, false); });

    int waits = 0;
    ScoreStore store(name);
    QCOMPARE(store.readTotal(), 10);
    QCOMPARE(store.addRound(5,
                            [&](int ms) {
                                ++waits;
                                return ScoreStore::sleep(ms);
                            }),
             15);
    QVERIFY2(waits > 10, qPrintable(QString::number(waits)));
    QVERIFY2(store.notice().startsWith("Your love total cannot be kept in " + name +
                                       ": the file cannot be replaced (Operation not permitted)."),
             qPrintable(store.notice()));
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=10\n"));
    QCOMPARE(folderEntries(folder.path()), QStringList{"MyScore"});

    QVERIFY(setImmutable(name, false));
    QCOMPARE(store.addRound(5), 20);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=20\n"));
}

// At closing the rounds counted only in memory are saved when the file can be written again;
// otherwise the player learns how many are lost and why.
void TestScoreStore::lastChanceAtClosing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    ScoreStore store(name);
    QCOMPARE(store.saveBeforeClosing(), QString());
    QVERIFY(!QFile::exists(name));

    QVERIFY(QDir(folder.path()).mkdir("MyScore"));
    QCOMPARE(store.addRound(21), 21);
    QCOMPARE(store.addRound(21), 42);
    QCOMPARE(store.unsavedRounds(), 2);
    QCOMPARE(store.saveBeforeClosing(),
             "closing without saving 2 rounds (42 love), which are lost: the love total cannot "
             "be kept in " +
                 QDir::toNativeSeparators(name) + ": it is a folder, not a file.");

    QVERIFY(QDir(folder.path()).rmdir("MyScore"));
    QCOMPARE(store.saveBeforeClosing(), QString());
    QCOMPARE(store.unsavedRounds(), 0);
    QCOMPARE(storedTotal(folder.path()), QVariant(QStringLiteral("42")));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--add-rounds") == 0)
        return addRoundsAsAGame(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0)
        return holdLock(QString::fromLocal8Bit(argv[2]));
    TestScoreStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scorestore.moc"
