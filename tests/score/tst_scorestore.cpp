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
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/sysmacros.h>
#endif

namespace {

// Run as `tst_scorestore --add-rounds N COUNT` the program is one game finishing N rounds of
// COUNT in its working directory; it fails when a round is not saved in the end.
int addRoundsAsAGame(int rounds, int count)
{
    ScoreStore store(QStringLiteral("MyScore"));
    store.readTotal();
    for (int i = 0; i < rounds; ++i) {
        store.addRound(count);
        // A game's next round end is seconds away, never at once: this lets the rounds of the
        // two games meet without one keeping the other out for all its rounds.
        QThread::msleep(25);
    }
    // The promise: every round counts in the end, however long the other game held the lock.
    for (int tries = 0; tries < 100 && store.unsavedRounds() > 0; ++tries)
        store.saveBeforeClosing();
    if (store.unsavedRounds() > 0) {
        std::fprintf(stderr, "%s\n", qPrintable(store.notice()));
        return 1;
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

// Gives a file (a link itself, not what it leads to) to the user nobody, as another user's
// file would be. Only root may; the reason to skip otherwise.
QString giveToAnotherUser(const QString &name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name)
    return QStringLiteral("Windows files have no Unix owner");
#else
    if (::geteuid() != 0)
        return QStringLiteral("giving a file to another user needs root");
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        return QStringLiteral("this system has no user nobody");
    if (::lchown(QFile::encodeName(name).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
        return QStringLiteral("lchown: ") + QString::fromLocal8Bit(std::strerror(errno));
    return QString();
#endif
}

int modeOf(const QString &name)
{
    struct stat status;
    return ::stat(QFile::encodeName(name).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

} // namespace

class TestScoreStore : public QObject
{
    Q_OBJECT

private slots:
    void twoGamesShareTheFile();
    void unusableFile_data();
    void unusableFile();
    void lockNames_data();
    void lockNames();
    void links_data();
    void links();
    void permissions_data();
    void permissions();
    void leftoversOfInterruptedSaves();
    void largeFileKeepsTheWaitRunning();
    void unreadableValueIsKeptAside_data();
    void unreadableValueIsKeptAside();
    void unwritableUntilTheFolderIsFreed();
    void bothBuildsWriteTheSameBytes_data();
    void bothBuildsWriteTheSameBytes();
    void folderNamedInAnyBytes();
    void deepFolder();
    void removedFolder();
    void fullDisk();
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

void TestScoreStore::lockNames_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // Any of these froze the game for ever in QLockFile's open() or read.
    QTest::newRow("named pipe") << "MyScore.lock"
                                << "pipe"
                                << "MyScore.lock is a named pipe, not a lock file";
    QTest::newRow("named pipe for Qt's removal lock")
        << "MyScore.lock.rmlock"
        << "pipe"
        << "MyScore.lock.rmlock is a named pipe, not a lock file";
    QTest::newRow("link to /dev/zero") << "MyScore.lock"
                                       << "zero"
                                       << "MyScore.lock is a link, not a lock file";
    QTest::newRow("folder") << "MyScore.lock"
                            << "folder"
                            << "MyScore.lock is a folder, not a lock file";
    QTest::newRow("200 MB file") << "MyScore.lock"
                                 << "large"
                                 << "MyScore.lock is too large to be a lock file";
    // These are taken over at once.
    QTest::newRow("left empty by a kill") << "MyScore.lock"
                                          << "empty"
                                          << "";
    QTest::newRow("not a lock of Qt's") << "MyScore.lock"
                                        << "garbage"
                                        << "";
    QTest::newRow("left by a program that has ended") << "MyScore.lock"
                                                      << "ended"
                                                      << "";
    // Nobody can remove it: the player is told what is there, not of another program.
    QTest::newRow("another user's, left over, cannot be removed")
        << "MyScore.lock"
        << "foreign"
        << "MyScore.lock is left over and cannot be removed";
}

// A lock name is used only when it is absent or a small regular file, looked at without
// following links: the game never freezes and says what is in the way. Once it is gone,
// every round counts.
void TestScoreStore::lockNames()
{
    QFETCH(QString, lock);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    const QString lockName = folder.filePath(lock);
    QVERIFY(writeFile(name, "[General]\nYOU_LOVE=10\n"));
    const QByteArray lockBytes = QFile::encodeName(lockName);
    bool immutable = false;
    const auto mutableAgain = qScopeGuard([&] {
        if (immutable)
            setImmutable(lockName, false);
    });
    if (kind == "pipe" || kind == "zero") {
#ifdef Q_OS_WIN
        QSKIP("a Windows folder holds no named pipes or links to devices");
#else
        if (kind == "pipe")
            QCOMPARE(::mkfifo(lockBytes.constData(), 0600), 0);
        else
            QVERIFY(QFile::link("/dev/zero", lockName));
#endif
    } else if (kind == "folder") {
        QVERIFY(QDir(folder.path()).mkdir(lock));
    } else if (kind == "large") {
        QFile large(lockName);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(200 << 20));
    } else if (kind == "empty" || kind == "garbage") {
        // Just left, as by a game killed a moment ago.
        QVERIFY(writeFile(lockName, kind == "empty" ? "" : "not a lock\n"));
    } else {
        QProcess holder;
        QVERIFY(startHolding(holder, lock, folder.path()));
        holder.kill();
        QVERIFY(holder.waitForFinished(scaledMs(10000)));
        QVERIFY(QFile::exists(lockName));
        if (kind == "foreign") {
            const QString skip = giveToAnotherUser(lockName);
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            immutable = setImmutable(lockName, true);
            if (!immutable)
                QSKIP("making a file immutable needs root and a file system that has the flag");
        }
    }

    ScoreStore store(name);
    QCOMPARE(store.readTotal(), 10);
    QCOMPARE(store.addRound(5), 15);
    if (reason.isEmpty()) {
        QCOMPARE(store.notice(), QString());
        QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=15\n"));
        QCOMPARE(folderEntries(folder.path()), QStringList{"MyScore"});
        return;
    }
    QVERIFY2(store.notice().startsWith("Your love total cannot be kept in " +
                                       QDir::toNativeSeparators(name) + ": " + reason + ". "),
             qPrintable(store.notice()));
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=10\n"));

    if (immutable)
        QVERIFY(setImmutable(lockName, false));
    if (kind == "folder")
        QVERIFY(QDir(folder.path()).rmdir(lock));
    else
        QVERIFY(QFile::remove(lockName));
    QCOMPARE(store.addRound(5), 20);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=20\n"));
    QCOMPARE(folderEntries(folder.path()), QStringList{"MyScore"});
}

void TestScoreStore::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("reason");

    QTest::newRow("the player's own link") << "own"
                                           << "";
    QTest::newRow("a link another user made")
        << "foreign"
        << "it is a link that another user (nobody) made, which the game does not follow";
    QTest::newRow("the player's link to another user's link")
        << "chain"
        << "it is a link that another user (nobody) made, which the game does not follow";
    // The new file is made beside the file the link leads to, so that is the folder named.
    QTest::newRow("a link into a folder that cannot be written")
        << "locked folder"
        << "the folder {folder}/elsewhere cannot be written (Operation not permitted)";
}

// A MyScore link is followed only when the player (or root) made it, as the kernel's protected
// links are in folders that others can write: another user's link would have the game write
// over any file of the player's. The file it leads to stays as it was.
void TestScoreStore::links()
{
    QFETCH(QString, link);
    QFETCH(QString, reason);

#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shell shortcut on Windows, not a link the file system follows");
#endif
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    reason.replace("{folder}", folder.path());
    QVERIFY(QDir(folder.path()).mkdir("elsewhere"));
    const QString target = folder.filePath("elsewhere/score.ini");
    const QByteArray original = "; the player's own file\n[General]\nYOU_LOVE=7\n";
    QVERIFY(writeFile(target, original));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    const QString name = folder.filePath("MyScore");
    QString skip;
    bool immutable = false;
    const auto mutableAgain = qScopeGuard([&] {
        if (immutable)
            setImmutable(folder.filePath("elsewhere"), false);
    });
    if (link == "chain") {
        QVERIFY(QFile::link(target, folder.filePath("hop")));
        skip = giveToAnotherUser(folder.filePath("hop"));
        QVERIFY(QFile::link(folder.filePath("hop"), name));
    } else {
        QVERIFY(QFile::link(target, name));
        if (link == "foreign")
            skip = giveToAnotherUser(name);
        if (link == "locked folder") {
            immutable = setImmutable(folder.filePath("elsewhere"), true);
            if (!immutable)
                skip = "making a folder immutable needs root and a file system that has the flag";
        }
    }
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    const QStringList entries = folderEntries(folder.path());

    ScoreStore store(name);
    const int total = store.readTotal();
    QCOMPARE(store.addRound(3), total + 3);
    QVERIFY(QFileInfo(name).isSymLink());
    if (reason.isEmpty()) {
        QCOMPARE(total, 7);
        QCOMPARE(store.notice(), QString());
        QCOMPARE(readFile(target), QByteArray("; the player's own file\n[General]\nYOU_LOVE=10\n"));
        QCOMPARE(modeOf(target), 0600);
        return;
    }
    QVERIFY2(store.notice().startsWith("Your love total cannot be kept in " + name + ": " + reason +
                                       ". "),
             qPrintable(store.notice()));
    QCOMPARE(readFile(target), original);
    QCOMPARE(folderEntries(folder.path()), entries);
    QCOMPARE(folderEntries(folder.filePath("elsewhere")), QStringList{"score.ini"});
}

void TestScoreStore::permissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");

    QTest::newRow("0600, the value kept aside")
        << 0600 << QByteArray("[General]\nYOU_LOVE=30.0\n") << "";
    QTest::newRow("0640") << 0640 << QByteArray("[General]\nYOU_LOVE=30\n") << "";
    QTest::newRow("0444, read-only")
        << 0444 << QByteArray("[General]\nYOU_LOVE=30\n")
        << "it is read-only, and the game does not replace a file you cannot write";
}

// Every file the store makes holds the player's data and gets the original's permissions,
// never more, whatever the umask. A file the player cannot write is not replaced, and no file
// of the store's stays behind (on Windows one with the old file's attributes could not be
// removed).
void TestScoreStore::permissions()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    QVERIFY(writeFile(name, contents));
    const auto permissions = [](int bits) {
        QFile::Permissions result;
        if (bits & 0400)
            result |= QFile::ReadOwner | QFile::ReadUser;
        if (bits & 0200)
            result |= QFile::WriteOwner | QFile::WriteUser;
        if (bits & 0040)
            result |= QFile::ReadGroup;
        if (bits & 0004)
            result |= QFile::ReadOther;
        return result;
    };
    QVERIFY(QFile::setPermissions(name, permissions(mode)));
    const auto writableAgain = qScopeGuard([&] { QFile::setPermissions(name, permissions(0600)); });
#ifndef Q_OS_WIN
    const mode_t umask = ::umask(0);
    const auto umaskAgain = qScopeGuard([umask] { ::umask(umask); });
#endif

    ScoreStore store(name);
    const int total = store.readTotal();
    QCOMPARE(store.addRound(2), total + 2);
    if (!reason.isEmpty()) {
        QVERIFY2(store.notice().startsWith("Your love total cannot be kept in " +
                                           QDir::toNativeSeparators(name) + ": " + reason + ". "),
                 qPrintable(store.notice()));
        QCOMPARE(readFile(name), contents);
        QCOMPARE(folderEntries(folder.path()), QStringList{"MyScore"});
        QVERIFY(QFile::setPermissions(name, permissions(0600)));
        QCOMPARE(store.addRound(2), total + 4);
        QCOMPARE(store.notice(), QString());
        QCOMPARE(storedTotal(folder.path()), QVariant(QString::number(total + 4)));
        return;
    }
    QCOMPARE(storedTotal(folder.path()), QVariant(QString::number(total + 2)));
#ifndef Q_OS_WIN
    const QStringList entries = folderEntries(folder.path());
    for (const QString &entry : entries)
        QCOMPARE(modeOf(folder.filePath(entry)), mode);
#endif
}

// Interrupted saves left new files behind: the store removes its own under the lock, never a
// link nor another user's file.
void TestScoreStore::leftoversOfInterruptedSaves()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    QVERIFY(writeFile(name, "[General]\nYOU_LOVE=10\n"));
    QVERIFY(writeFile(name + ".0123abcd.new", QByteArray(5 << 20, 'x')));
    QVERIFY(writeFile(name + ".fedcba98.new", "[General]\nYOU_LOVE=3\n"));
    QStringList staying;
#ifndef Q_OS_WIN
    QVERIFY(writeFile(folder.filePath("precious"), "keep me"));
    QVERIFY(QFile::link("precious", name + ".89abcdef.new"));
    staying << "MyScore.89abcdef.new"
            << "precious";
    QVERIFY(writeFile(name + ".00000000.new", "another user's"));
    if (giveToAnotherUser(name + ".00000000.new").isEmpty())
        staying << "MyScore.00000000.new";
    else
        QVERIFY(QFile::remove(name + ".00000000.new"));
#endif

    ScoreStore store(name);
    QCOMPARE(store.readTotal(), 10);
    QCOMPARE(store.addRound(5), 15);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=15\n"));
    staying << "MyScore";
    staying.sort();
    QCOMPARE(folderEntries(folder.path()), staying);
#ifndef Q_OS_WIN
    QCOMPARE(readFile(folder.filePath("precious")), QByteArray("keep me"));
#endif
}

// A large file is read, checked and written while the caller's wait runs: in the game that
// wait is the event loop, so the window keeps answering whatever the file's size.
void TestScoreStore::largeFileKeepsTheWaitRunning()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    QByteArray contents = "[General]\nYOU_LOVE=10\n[Other]\n";
    for (int i = 0; contents.size() < (8 << 20); ++i)
        contents += "key" + QByteArray::number(i) + "=a value of the player's, number " +
                    QByteArray::number(i) + "\n";
    QVERIFY(writeFile(name, contents));

    ScoreStore store(name);
    QCOMPARE(store.readTotal(), 10);
    int waitsWhileSaving = 0;
    QCOMPARE(store.addRound(5,
                            [&](int ms) {
                                waitsWhileSaving += store.isSaving() ? 1 : 0;
                                return ScoreStore::sleep(ms);
                            }),
             15);
    QVERIFY(waitsWhileSaving > 0);
    QCOMPARE(store.notice(), QString());
    QCOMPARE(readFile(name), contents.replace("YOU_LOVE=10", "YOU_LOVE=15"));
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
    // Qt 5 alone read 30, Qt 6 alone called it unreadable.
    QTest::newRow("no-break space after the value")
        << holding("30\xc2\xa0") << 0 << "it holds \"30\u00a0\"" << false;
    QTest::newRow("NaN as the total")
        << holding("@Variant(\\0\\0\\0\\x6\\x7f\\xf8\\0\\0\\0\\0\\0\\0)") << 0
        << "it holds \"@Variant(" << false;
    // Cut at 40 characters, never inside a character outside the BMP.
    QTest::newRow("a long value ending in emoji")
        << holding(QByteArray(39, '7') + "\xf0\x9f\x92\x97\xf0\x9f\x92\x97") << 0
        << "it holds \"" + QString(39, '7') + "…\"" << false;
    // QSettings reads the value but cannot read the file whole: after the copy, a new file holds
    // the total alone.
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
    // A comment never continues: QSettings reads the total on the next line.
    QTest::newRow("comment ending in a backslash before the total")
        << QByteArray("[General]\n; my backup folder: D:\\saves\\\nYOU_LOVE=30\nplace=Caf\xe9\n")
        << QByteArray("[General]\n; my backup folder: D:\\saves\\\nYOU_LOVE=35\nplace=Caf\xe9\n");
    // The value ends at the first ';' outside quotes, as QSettings reads it.
    QTest::newRow("comment after the value") << QByteArray("[General]\nYOU_LOVE=30 ; note\n")
                                             << QByteArray("[General]\nYOU_LOVE=35 ; note\n");
    QTest::newRow("byte order mark before a top-level total")
        << QByteArray("\xef\xbb\xbfYOU_LOVE=30\n[Other]\nkept=1\n")
        << QByteArray("\xef\xbb\xbfYOU_LOVE=35\n[Other]\nkept=1\n");
    QTest::newRow("byte order mark, no total yet")
        << QByteArray("\xef\xbb\xbf[Other]\nkept=1\n")
        << QByteArray("\xef\xbb\xbf[General]\nYOU_LOVE=5\n[Other]\nkept=1\n");
    QTest::newRow("CR-only line ends") << QByteArray("[General]\rYOU_LOVE=30\r\r[Other]\rkept=1\r")
                                       << QByteArray("[General]\rYOU_LOVE=35\r\r[Other]\rkept=1\r");
    QTest::newRow("CR-only line ends, no total yet")
        << QByteArray("[General]\rkept=1\r") << QByteArray("[General]\rYOU_LOVE=5\rkept=1\r");
    // QSettings reads both lines as the one key.
    QTest::newRow("escaped key beside the total")
        << QByteArray("[General]\nYOU%5FLOVE=30\nYOU_LOVE=30\nplace=Caf\xe9\n")
        << QByteArray("[General]\nYOU%5FLOVE=35\nYOU_LOVE=35\nplace=Caf\xe9\n");
    // A NaN reads as unequal to itself, yet it is the same value.
    QTest::newRow("NaN in another key")
        << QByteArray("[General]\nYOU_LOVE=30\nodd=@Variant("
                      "\\0\\0\\0\\x6\\x7f\\xf8\\0\\0\\0\\0\\0\\0)\n")
        << QByteArray("[General]\nYOU_LOVE=35\nodd=@Variant("
                      "\\0\\0\\0\\x6\\x7f\\xf8\\0\\0\\0\\0\\0\\0)\n");
    QTest::newRow("quoted value holding a line end and a semicolon")
        << QByteArray("[General]\nnote=\"a\nYOU_LOVE=99 ;\"\nYOU_LOVE=30\n")
        << QByteArray("[General]\nnote=\"a\nYOU_LOVE=99 ;\"\nYOU_LOVE=35\n");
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
// system's words.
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
    // The path in full: the window shortens it where it shows it.
    const QString notice = byFullPath.notice();
    QVERIFY2(notice.startsWith("Your love total cannot be kept in " + QFile::decodeName(full) +
                               "/MyScore: File name too long. The game goes on"),
             qPrintable(notice));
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

// A lock held by another program, as a QSettings writer holds it, is never waited for in one
// go: the store tries between short waits it asks of its caller, and then the round waits for
// the next one with the notice. Asked to stop waiting, it stops. Every round counts in the end.
void TestScoreStore::lockHeldByAnotherProgram()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("MyScore");
    QVERIFY(writeFile(name, "[General]\nYOU_LOVE=10\n"));
    QProcess holder;
    QVERIFY(startHolding(holder, "MyScore.lock", folder.path()));

    int longestWait = 0;
    const ScoreStore::Wait wait = [&](int ms) {
        longestWait = qMax(longestWait, ms);
        return ScoreStore::sleep(ms);
    };
    ScoreStore store(name);
    QCOMPARE(store.readTotal(wait), 10);
    QCOMPARE(store.addRound(5, wait), 15);
    QVERIFY(longestWait <= 100);
    const QString notice = store.notice();
    QVERIFY2(notice.contains(": tst_scorestore holds MyScore.lock (process " +
                             QString::number(holder.processId())),
             qPrintable(notice));
    QCOMPARE(readFile(name), QByteArray("[General]\nYOU_LOVE=10\n"));

    int waits = 0;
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
// the same bound as a held lock; then the round waits for the next one with the system's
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

    ScoreStore store(name);
    QCOMPARE(store.readTotal(), 10);
    QCOMPARE(store.addRound(5), 15);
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
