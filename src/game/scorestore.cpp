// SPDX-License-Identifier: MIT
#include "scorestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <filesystem>
#include <limits>
#include <system_error>

namespace {

const QString totalKey = QStringLiteral("YOU_LOVE");

// Another game adding its round holds the lock for a few milliseconds; one that has crashed
// leaves a lock that QLockFile recognises as stale at once.
constexpr int lockWaitMs = 3000;

// Adds without wrapping: a love total that overflowed would turn negative.
int saturatingAdd(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// A plain whole number in the int range. Read as 64 bits because a 32-bit conversion silently
// truncates a huge number into a wrong total.
bool toTotal(const QVariant &value, int &total)
{
    bool ok = false;
    const qlonglong stored = value.toLongLong(&ok);
    if (!ok || stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max())
        return false;
    total = static_cast<int>(stored);
    return true;
}

QString describe(const QVariant &value)
{
    QString text = value.toStringList().join(QStringLiteral(", "));
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    return text;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// What the file holds. `error` is set when it exists but cannot be read at all; `unreadable`
// says what is wrong with a file that reads but must not be written over as it is.
struct ScoreStore::Stored
{
    QString error;
    QByteArray bytes;
    QString unreadable;
    int total = 0;
};

ScoreStore::ScoreStore(const QString &fileName) : path(QFileInfo(fileName).absoluteFilePath()) {}

int ScoreStore::readTotal()
{
    problem = unusableReason();
    if (!problem.isEmpty())
        return lastTotal = 0;
    const Stored stored = readStored();
    problem = stored.error;
    unreadable = stored.unreadable;
    return lastTotal = stored.total;
}

int ScoreStore::addRound(int count)
{
    // A notice about a file kept aside lasts until the next round end that saves.
    if (problem.isEmpty())
        keptAsideAs.clear();
    unsaved = saturatingAdd(unsaved, count);

    problem = unusableReason();
    if (problem.isEmpty()) {
        // Read, add and write as one step against other games adding their rounds. QSettings
        // takes MyScore.lock only while it writes, so this lock has a name of its own.
        QLockFile lock(path + QStringLiteral(".round.lock"));
        if (lock.tryLock(lockWaitMs))
            saveUnsaved();
        else if (lock.error() == QLockFile::LockFailedError)
            problem = QStringLiteral("another game has kept it locked");
        else
            problem = QStringLiteral("the folder %1 cannot be written")
                          .arg(nativePath(QFileInfo(path).absolutePath()));
    }
    return saturatingAdd(lastTotal, unsaved);
}

QString ScoreStore::notice() const
{
    QStringList parts;
    if (!problem.isEmpty())
        parts << QStringLiteral("Your love total cannot be kept in %1: %2. The game goes on "
                                "counting your rounds and saves them all at a round's end as "
                                "soon as the file can be written.")
                     .arg(nativePath(path), problem);
    if (!keptAsideAs.isEmpty())
        parts << QStringLiteral("The love total in %1 could not be read as it stood (%2); the "
                                "old file is kept as %3.")
                     .arg(nativePath(path), keptAsideWhy, nativePath(keptAsideAs));
    else if (!unreadable.isEmpty())
        parts << QStringLiteral("The love total in %1 cannot be read as it stands (%2), so it "
                                "counts from %3; the old file is kept beside it before the "
                                "total is saved.")
                     .arg(nativePath(path), unreadable, QString::number(lastTotal));
    return parts.join(QLatin1Char(' '));
}

// Runs under the round lock. On success every unsaved count is in the file and lastTotal
// follows it; otherwise `problem` says why and the counts wait.
void ScoreStore::saveUnsaved()
{
    const Stored stored = readStored();
    if (!stored.error.isEmpty()) {
        problem = stored.error;
        return;
    }
    unreadable = stored.unreadable;
    if (!unreadable.isEmpty() && stored.bytes != keptAsideBytes && !keepAside(stored))
        return;
    const int total = saturatingAdd(stored.total, unsaved);
    if (!write(total))
        return;
    lastTotal = total;
    unsaved = 0;
    unreadable.clear();
}

ScoreStore::Stored ScoreStore::readStored() const
{
    Stored stored;
    QFile file(path);
    if (!file.exists())
        return stored;
    if (!file.open(QIODevice::ReadOnly)) {
        stored.error = file.errorString();
        return stored;
    }
    stored.bytes = file.readAll();
    // QSettings keeps one copy of a file per path for the whole process, with any change it
    // failed to write; a private copy reads what the file holds at this moment.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(stored.bytes) != stored.bytes.size() || !copy.flush()) {
        stored.error = copy.errorString();
        return stored;
    }
    copy.close();
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    const QVariant value = settings.value(totalKey);
    if (value.isValid() && !toTotal(value, stored.total))
        stored.unreadable = QStringLiteral("it holds \"%1\", not a whole number the game can count")
                                .arg(describe(value));
    else if (settings.status() == QSettings::FormatError)
        // QSettings would rewrite it without the parts it could not parse.
        stored.unreadable = QStringLiteral("it is not a well-formed INI file");
    return stored;
}

// Anything but a regular file, or a link to one, is never read or written: reading a named
// pipe blocks for ever, and writing through a link to a device replaces the device.
QString ScoreStore::unusableReason() const
{
    namespace fs = std::filesystem;
    const fs::path where(QFile::encodeName(path).toStdString());
    std::error_code error;
    const fs::file_status own = fs::symlink_status(where, error);
    if (own.type() == fs::file_type::not_found)
        return {};
    if (error)
        return QString::fromStdString(error.message());
    const fs::file_status target = fs::status(where, error);
    switch (target.type()) {
    case fs::file_type::regular:
        return {};
    case fs::file_type::not_found:
        return QStringLiteral("it is a link to %1, which does not exist")
            .arg(nativePath(QFileInfo(path).symLinkTarget()));
    case fs::file_type::directory:
        return QStringLiteral("it is a folder, not a file");
    case fs::file_type::fifo:
        return QStringLiteral("it is a named pipe, not a file");
    case fs::file_type::block:
    case fs::file_type::character:
        return QStringLiteral("it is a device, not a file");
    case fs::file_type::socket:
        return QStringLiteral("it is a socket, not a file");
    default:
        return error ? QString::fromStdString(error.message())
                     : QStringLiteral("it is not a regular file");
    }
}

// Keeps the file with the unreadable value under a name of its own, never over an earlier one.
bool ScoreStore::keepAside(const Stored &stored)
{
    const QString base = path + QStringLiteral(".unreadable");
    for (int n = 1; n <= 1000; ++n) {
        const QString name = n == 1 ? base : base + QLatin1Char('.') + QString::number(n);
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            continue;
        QFile copy(name);
        const bool opened = copy.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!opened || copy.write(stored.bytes) != stored.bytes.size() || !copy.flush()) {
            problem = QStringLiteral("the old file cannot be kept aside as %1: %2")
                          .arg(nativePath(name), copy.errorString());
            if (opened)
                copy.remove();
            return false;
        }
        keptAsideAs = name;
        keptAsideWhy = stored.unreadable;
        keptAsideBytes = stored.bytes;
        return true;
    }
    problem = QStringLiteral("the old file cannot be kept aside: too many earlier copies");
    return false;
}

// Writes the total and checks it reached the file by reading the file back.
bool ScoreStore::write(int total)
{
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(totalKey, total);
        settings.sync();
        // A format error of the old file sticks to the status though the write went through;
        // reading the file back settles that.
        if (settings.status() == QSettings::AccessError) {
            problem = writeFailureReason();
            return false;
        }
    }
    const Stored check = readStored();
    if (!check.error.isEmpty() || !check.unreadable.isEmpty() || check.total != total) {
        problem = QStringLiteral("the file did not keep the new total");
        return false;
    }
    return true;
}

// QSettings reports only that it could not write; the system's own words say why.
QString ScoreStore::writeFailureReason() const
{
    const QFileInfo info(path);
    if (info.exists()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return file.errorString();
    }
    QTemporaryFile probe(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!probe.open())
        return QStringLiteral("the folder %1 cannot be written (%2)")
            .arg(nativePath(info.absolutePath()), probe.errorString());
    const QByteArray block(4096, '\n');
    if (probe.write(block) != block.size() || !probe.flush())
        return probe.errorString();
    return QStringLiteral("the file cannot be replaced");
}
