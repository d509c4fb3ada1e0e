// SPDX-License-Identifier: MIT
#include "scoredisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <csignal>
#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Qt's own lock files hold a few short lines.
constexpr qint64 largestLock = 4096;
constexpr int deepestLinks = 40;
// A lock file is empty only between QLockFile's making and writing it, a moment apart.
constexpr int youngLockMs = 500;

std::error_code systemCode(int error)
{
    return std::error_code(error, std::generic_category());
}

// Names as the system spells them: bytes on Unix, UTF-8 for the wide names of Windows.
QByteArray encoded(const QString &name)
{
#ifdef Q_OS_WIN
    return name.toUtf8();
#else
    return QFile::encodeName(name);
#endif
}

QString decoded(const QByteArray &name)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(name);
#else
    return QFile::decodeName(name);
#endif
}

fs::path fsPath(const QString &name)
{
#ifdef Q_OS_WIN
    return fs::path(name.toStdWString());
#else
    return fs::path(QFile::encodeName(name).toStdString());
#endif
}

// The folder part of a name, its last separator included; empty for a bare name.
QByteArray folderOf(const QByteArray &name)
{
    int cut = name.lastIndexOf('/');
#ifdef Q_OS_WIN
    cut = qMax(cut, name.lastIndexOf('\\'));
#endif
    return name.left(cut + 1);
}

#ifdef Q_OS_WIN
int openName(const QByteArray &name, int flags, int mode)
{
    Q_UNUSED(mode)
    return ::_wopen(decoded(name).toStdWString().c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int removeName(const QByteArray &name)
{
    return ::_wunlink(decoded(name).toStdWString().c_str());
}
int syncHandle(int fd)
{
    return ::_commit(fd);
}
#else
int openName(const QByteArray &name, int flags, int mode)
{
    // A named pipe put in the file's place never blocks the open.
    return ::open(name.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
}
int removeName(const QByteArray &name)
{
    return ::unlink(name.constData());
}
int syncHandle(int fd)
{
    return ::fsync(fd);
}
#endif

bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const auto written = ::write(fd, bytes.constData() + done, unsigned(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Writes, syncs and closes; the system's reason when any of it fails.
int writeAndClose(int fd, const QByteArray &bytes)
{
    int error = writeAll(fd, bytes) && syncHandle(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

#ifndef Q_OS_WIN
ScoreDisk::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return ScoreDisk::Kind::Regular;
    if (S_ISDIR(mode))
        return ScoreDisk::Kind::Folder;
    if (S_ISFIFO(mode))
        return ScoreDisk::Kind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return ScoreDisk::Kind::Device;
    if (S_ISSOCK(mode))
        return ScoreDisk::Kind::Socket;
    if (S_ISLNK(mode))
        return ScoreDisk::Kind::Link;
    return ScoreDisk::Kind::Other;
}

QString userName(uid_t uid)
{
    const passwd *user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("user %1").arg(uid);
}

// The working directory was removed under the running game.
bool workingFolderRemoved()
{
    struct stat status;
    return ::stat(".", &status) == 0 && status.st_nlink == 0;
}

// Whether the program a lock names may still run; one on another host may.
bool mayRun(qint64 pid, const QString &host)
{
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}
#else
ScoreDisk::Kind kindOf(const QFileInfo &info)
{
    if (!info.exists() && !info.isSymLink())
        return ScoreDisk::Kind::Absent;
    if (info.isDir())
        return ScoreDisk::Kind::Folder;
    return info.isFile() ? ScoreDisk::Kind::Regular : ScoreDisk::Kind::Other;
}

// Windows keeps a process's working directory from being removed.
bool workingFolderRemoved()
{
    return false;
}

// Qt takes over a lock whose program has ended on its own.
bool mayRun(qint64, const QString &)
{
    return true;
}
#endif

} // namespace

ScoreDisk::ScoreDisk(const QString &name, const QString &shownFolder)
    : fileName(QFileInfo(name).fileName()), shownFolder(shownFolder)
{
    const QFileInfo info(name);
    if (info.isAbsolute()) {
        openedIn = info.absolutePath() + QLatin1Char('/');
    } else {
        // The working directory's name may hold bytes a QString cannot; reached by a relative
        // name the file is found all the same.
        std::error_code error;
        const fs::path current = fs::current_path(error);
        folderNameExact = !error && fsPath(shownFolder) == current;
        if (info.path() != QLatin1String("."))
            openedIn = info.path() + QLatin1Char('/');
    }
}

ScoreDisk::~ScoreDisk() = default;

bool ScoreDisk::fail(Error error, std::error_code code)
{
    failure = error;
    system = code;
    return false;
}

bool ScoreDisk::check()
{
    failure = Error::NoError;
    system.clear();
    found = Kind::Absent;
    details.clear();
    return checkFolder() && findTarget();
}

bool ScoreDisk::checkFolder()
{
    folderName = shownFolder;
    if (openedIn.isEmpty()) {
        if (!workingFolderRemoved())
            return true;
        // Once a folder of the same name is back, the file is kept there.
        if (!folderNameExact)
            return fail(Error::FolderGone);
        openedIn = shownFolder + QLatin1Char('/');
    }
    std::error_code error;
    const fs::file_status status = fs::status(fsPath(openedIn), error);
    if (status.type() == fs::file_type::directory)
        return true;
    if (status.type() == fs::file_type::not_found)
        return fail(Error::FolderGone);
    return error ? fail(Error::Unreachable, error) : fail(Error::NotAFolder);
}

#ifndef Q_OS_WIN
// A link is followed only when the player or root made it, as the kernel's protected links do
// in folders that others can write: another user's link could lead the game to overwrite any
// file of the player's.
bool ScoreDisk::findTarget()
{
    QByteArray path = encoded(openedIn + fileName);
    targetMode = -1;
    for (int links = 0;; ++links) {
        struct stat status;
        if (::lstat(path.constData(), &status) != 0) {
            const int error = errno;
            if (error != ENOENT)
                return fail(Error::Unreachable, systemCode(error));
            if (links > 0) {
                details = decoded(path);
                return fail(Error::DanglingLink);
            }
            target = path;
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            target = path;
            found = kindOf(status.st_mode);
            targetMode = status.st_mode & 07777;
            break;
        }
        if (status.st_uid != ::geteuid() && status.st_uid != 0) {
            details = userName(status.st_uid);
            return fail(Error::ForeignLink);
        }
        if (links == deepestLinks)
            return fail(Error::Unreachable, systemCode(ELOOP));
        QByteArray next(int(qMax<off_t>(status.st_size, 255)) + 1, '\0');
        const auto length = ::readlink(path.constData(), next.data(), size_t(next.size()));
        if (length < 0)
            return fail(Error::Unreachable, systemCode(errno));
        next.truncate(int(length));
        path = next.startsWith('/') ? next : folderOf(path) + next;
    }
    if (found != Kind::Regular)
        return fail(Error::NotRegular);
    // Root may write any file; a file without a write bit is read-only all the same.
    const bool writable =
        (targetMode & 0222) != 0 &&
        (::geteuid() == 0 || ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) == 0);
    return writable || fail(Error::ReadOnly);
}

bool ScoreDisk::lockNameUsable(const QString &suffix)
{
    const QByteArray name = encoded(openedIn + fileName + suffix);
    struct stat status;
    if (::lstat(name.constData(), &status) != 0)
        return errno == ENOENT || fail(Error::LockFailed, systemCode(errno));
    details = fileName + suffix;
    foundLock = kindOf(status.st_mode);
    if (foundLock != Kind::Regular)
        return fail(Error::LockNotRegular);
    return status.st_size <= largestLock || fail(Error::LockTooLarge);
}

// Leftovers of interrupted saves: this store's new files, never links nor another's files.
void ScoreDisk::removeLeftovers()
{
    const QByteArray folder = folderOf(target);
    const QByteArray prefix = target.mid(folder.size()) + '.';
    DIR *entries = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!entries)
        return;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(".new") || name.size() != prefix.size() + 12)
            continue;
        const QByteArray path = folder + name;
        struct stat status;
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
    ::closedir(entries);
}

// A lock that a live QLockFile holds carries its native lock, and one that names no program
// yet may be in the making; anything else is left over.
ScoreDisk::Error ScoreDisk::removeLeftOverLock(const QByteArray &name, bool named)
{
    const int fd = openName(name, O_RDONLY, 0);
    if (fd < 0)
        return errno == ENOENT ? Error::NoError : Error::LockLeftOver;
    struct stat status;
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const bool young = !named && (::fstat(fd, &status) != 0 ||
                                  (now.tv_sec - status.st_mtim.tv_sec) * 1000 +
                                          (now.tv_nsec - status.st_mtim.tv_nsec) / 1000000 <
                                      youngLockMs);
    const bool held = young || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    const bool removed = !held && (::unlink(name.constData()) == 0 || errno == ENOENT);
    ::close(fd);
    if (held)
        return Error::LockHeld;
    return removed ? Error::NoError : Error::LockLeftOver;
}
#else
bool ScoreDisk::findTarget()
{
    const QString name = openedIn + fileName;
    const QFileInfo info(name);
    target = encoded(name);
    found = kindOf(info);
    targetMode = -1;
    if (found == Kind::Absent)
        return true;
    if (found != Kind::Regular)
        return fail(Error::NotRegular);
    // Windows cannot remove a read-only file: a new file with its attributes would stay.
    return info.isWritable() || fail(Error::ReadOnly);
}

bool ScoreDisk::lockNameUsable(const QString &suffix)
{
    const QFileInfo info(openedIn + fileName + suffix);
    foundLock = info.isSymLink() ? Kind::Link : kindOf(info);
    details = fileName + suffix;
    if (foundLock == Kind::Absent)
        return true;
    if (foundLock != Kind::Regular)
        return fail(Error::LockNotRegular);
    return info.size() <= largestLock || fail(Error::LockTooLarge);
}

void ScoreDisk::removeLeftovers()
{
    const QFileInfo info(decoded(target));
    const QStringList names = info.dir().entryList(
        {info.fileName() + QStringLiteral(".????????.new")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString path = info.dir().filePath(name);
        if (!QFileInfo(path).isSymLink()) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(path);
        }
    }
}

// Windows lets no one remove a lock file that its program holds open.
ScoreDisk::Error ScoreDisk::removeLeftOverLock(const QByteArray &name, bool)
{
    const QString lock = decoded(name);
    return QFile::remove(lock) || !QFileInfo::exists(lock) ? Error::NoError : Error::LockHeld;
}
#endif

bool ScoreDisk::lock()
{
    if (!lockNameUsable(QStringLiteral(".lock")) || !lockNameUsable(QStringLiteral(".lock.rmlock")))
        return false;
    const QString lockName = fileName + QStringLiteral(".lock");
    lockFile = std::make_unique<QLockFile>(openedIn + lockName);
    for (int tries = 0; tries < 2; ++tries) {
        if (lockFile->tryLock(0)) {
            removeLeftovers();
            return true;
        }
        details = lockName;
        if (lockFile->error() != QLockFile::LockFailedError) {
            // QLockFile does not say why: making a file of our own there does.
            const QByteArray probe = encoded(openedIn + fileName + QStringLiteral(".probe"));
            const int fd = openName(probe, O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
                return fail(Error::LockFailed, systemCode(errno));
            const int error = writeAndClose(fd, QByteArray(4096, '\n'));
            removeName(probe);
            return fail(Error::LockFailed, error ? systemCode(error) : std::error_code());
        }
        QString program;
        pid = 0;
        const bool named = lockFile->getLockInfo(&pid, &host, &program);
        if (named && mayRun(pid, host)) {
            details2 = program;
            return fail(Error::LockHeld);
        }
        // Named by no program that runs: one that has ended, or a game killed while it made
        // the lock, left it.
        const Error cleared = removeLeftOverLock(encoded(openedIn + lockName), named);
        if (cleared != Error::NoError) {
            pid = 0;
            details2.clear();
            host.clear();
            return fail(cleared);
        }
    }
    return fail(Error::LockHeld);
}

void ScoreDisk::unlock()
{
    if (lockFile)
        lockFile->unlock();
    lockFile.reset();
}

bool ScoreDisk::read(QByteArray &bytes)
{
    bytes.clear();
    if (found == Kind::Absent)
        return true;
    const int fd = openName(target, O_RDONLY, 0);
    if (fd < 0)
        return errno == ENOENT || fail(Error::ReadFailed, systemCode(errno));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        found = Kind::Other;
        return fail(Error::NotRegular);
    }
    bytes.reserve(int(status.st_size));
    char block[65536];
    for (;;) {
        const auto got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return fail(Error::ReadFailed, systemCode(error));
        }
        if (got == 0)
            break;
        bytes.append(block, int(got));
    }
    ::close(fd);
    return true;
}

bool ScoreDisk::keepAside(const QByteArray &bytes)
{
    const int mode = targetMode >= 0 ? int(targetMode) : 0600;
    for (int n = 1; n <= 1000; ++n) {
        const QString suffix = QStringLiteral(".unreadable") +
                               (n == 1 ? QString() : QLatin1Char('.') + QString::number(n));
        const QByteArray name = encoded(openedIn + fileName + suffix);
        const int fd = openName(name, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        details = suffix;
        if (fd < 0)
            return fail(Error::KeepAsideFailed, systemCode(errno));
#ifndef Q_OS_WIN
        ::fchmod(fd, mode_t(mode));
#endif
        if (const int error = writeAndClose(fd, bytes)) {
            removeName(name);
            return fail(Error::KeepAsideFailed, systemCode(error));
        }
        keptSuffix = suffix;
        return true;
    }
    return fail(Error::TooManyCopies);
}

// The new file has the old one's permissions from the moment it exists, never more: it holds
// the same data.
bool ScoreDisk::replace(const QByteArray &bytes)
{
    const int mode = targetMode >= 0 ? int(targetMode) : 0666;
    const QByteArray folder = folderOf(target);
    int fd = -1;
    QByteArray name;
    for (int n = 0; n < 100 && fd < 0; ++n) {
        name =
            target + '.' +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
            ".new";
        fd = openName(name, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const QString shown = decoded(folder);
        folderName = folder.isEmpty()              ? shownFolder
                     : QDir::isAbsolutePath(shown) ? QDir::cleanPath(shown)
                                                   : QDir::cleanPath(shownFolder + '/' + shown);
        return fail(Error::NewFileFailed, systemCode(errno));
    }
#ifndef Q_OS_WIN
    if (targetMode >= 0)
        ::fchmod(fd, mode_t(mode));
#endif
    if (const int error = writeAndClose(fd, bytes)) {
        removeName(name);
        return fail(Error::WriteFailed, systemCode(error));
    }
    std::error_code error;
#ifdef Q_OS_WIN
    fs::rename(fsPath(decoded(name)), fsPath(decoded(target)), error);
#else
    if (::rename(name.constData(), target.constData()) != 0)
        error = systemCode(errno);
#endif
    if (error) {
        removeName(name);
        return fail(Error::ReplaceFailed, error);
    }
    QByteArray kept;
    found = Kind::Regular;
    if (!read(kept))
        return false;
    return kept == bytes || fail(Error::NotKept);
}
