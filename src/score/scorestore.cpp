// SPDX-License-Identifier: MIT
#include "scorestore.h"

#include "roundlock.h"
#include "scorefiletext.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace fs = std::filesystem;

namespace {

const QString totalKey = QStringLiteral("YOU_LOVE");

// Another game adding its round holds the locks for a few milliseconds. The round's end shows
// its congratulation for two seconds anyway, and tries within that time; past it the round
// waits for the next round end. At start the total is read without the locks when they cannot
// be had at once.
constexpr int lockWaitMs = 1500;
constexpr int startLockWaitMs = 100;
constexpr int retryEveryMs = 20;

// Paths in a notice are kept to about a line.
constexpr int longestShownPath = 90;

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

QString quoted(QString text)
{
    text.replace(QChar(0), QStringLiteral("\\0"));
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    return text;
}

// The middle of a long path gives way to an ellipsis; its beginning stays, and so does the
// file name at its end.
QString shortened(const QString &path, bool keepName = true)
{
    const QString native = QDir::toNativeSeparators(path);
    if (native.size() <= longestShownPath)
        return native;
    const int nameLength = native.size() - native.lastIndexOf(QDir::separator());
    int tail = longestShownPath * 2 / 3;
    if (keepName)
        tail = qMax(tail, nameLength);
    int head = qMax(16, longestShownPath - tail - 1);
    if (head + 1 + tail >= native.size())
        return native;
    // Never half a character.
    if (native.at(head - 1).isHighSurrogate())
        --head;
    if (native.at(native.size() - tail).isLowSurrogate())
        ++tail;
    return native.left(head) + QStringLiteral("…") + native.right(tail);
}

QString systemWords(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

fs::path toFs(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

// A path Qt can open, or empty when its bytes cannot be spelled as text.
QString fromFs(const fs::path &path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    const QByteArray bytes = QByteArray::fromStdString(path.string());
    const QString name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes ? name : QString();
#endif
}

// A private file holding the given bytes, closed so that QSettings may replace it.
bool privateCopy(QTemporaryFile &copy, const QByteArray &bytes)
{
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return false;
    copy.close();
    return true;
}

QByteArray contentsOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void useUtf8(QSettings &settings)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec("UTF-8");
#else
    Q_UNUSED(settings);
#endif
}

// What QSettings reads from some bytes: under either Qt, as UTF-8.
struct Parsed
{
    QString error;
    QSettings::Status status = QSettings::NoError;
    QVariantMap values;
};

// QSettings keeps one copy of a file per path for the whole process, with any change it failed
// to write; a private copy of the bytes reads exactly them.
Parsed parse(const QByteArray &bytes)
{
    Parsed parsed;
    QTemporaryFile copy;
    if (!privateCopy(copy, bytes)) {
        parsed.error = copy.errorString();
        return parsed;
    }
    QSettings settings(copy.fileName(), QSettings::IniFormat);
    useUtf8(settings);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        parsed.values.insert(key, settings.value(key));
    parsed.status = settings.status();
    return parsed;
}

// The edited text must read as the old one did, with the new total, and be well-formed.
bool keepsEverything(const Parsed &before, const Parsed &after, int total)
{
    int stored = 0;
    if (!after.error.isEmpty() || after.status != QSettings::NoError ||
        !toTotal(after.values.value(totalKey), stored) || stored != total)
        return false;
    for (auto it = before.values.cbegin(); it != before.values.cend(); ++it)
        if (it.key() != totalKey && after.values.value(it.key()) != it.value())
            return false;
    return true;
}

// The way QSettings itself would write the total into a file it can only partly parse.
QByteArray rewrittenBySettings(const QByteArray &bytes, int total)
{
    QTemporaryFile copy;
    if (!privateCopy(copy, bytes))
        return QByteArray();
    {
        QSettings settings(copy.fileName(), QSettings::IniFormat);
        useUtf8(settings);
        settings.setValue(totalKey, total);
        settings.sync();
        if (settings.status() == QSettings::AccessError)
            return QByteArray();
    }
    return contentsOf(copy.fileName());
}

// Qt on Windows leaves a file it read with a format error as it is. A new file then takes
// every key QSettings could read from it, as Qt elsewhere rewrites such a file. QSettings
// makes the file itself: on Windows it cannot replace one that a QTemporaryFile made.
QByteArray copiedBySettings(const QByteArray &bytes, int total)
{
    const Parsed parsed = parse(bytes);
    const QTemporaryDir folder;
    if (!parsed.error.isEmpty() || !folder.isValid())
        return QByteArray();
    const QString name = folder.filePath(QStringLiteral("copy"));
    {
        QSettings settings(name, QSettings::IniFormat);
        useUtf8(settings);
        for (auto it = parsed.values.cbegin(); it != parsed.values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.setValue(totalKey, total);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return QByteArray();
    }
    return contentsOf(name);
}

// The file a chain of links leads to, or the last link when the chain breaks or loops.
fs::path followedLinks(fs::path target)
{
    std::error_code error;
    for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(target, error)); ++depth) {
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// A file of a new, random name beside the one it will replace, opened for writing.
bool openNewBeside(const QString &replaced, QFile &temporary)
{
    for (int n = 0; n < 100; ++n) {
        temporary.setFileName(replaced +
                              QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(),
                                                            8, 16, QLatin1Char('0')));
        if (temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!temporary.exists())
            return false;
    }
    return false;
}

bool syncToDisk(int handle)
{
#if defined(Q_OS_UNIX)
    return ::fsync(handle) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(handle) == 0;
#else
    Q_UNUSED(handle);
    return true;
#endif
}

// The working directory was removed under the running game.
bool workingFolderRemoved()
{
#ifdef Q_OS_UNIX
    struct stat status;
    return ::stat(".", &status) == 0 && status.st_nlink == 0;
#else
    // Windows keeps a process's working directory from being removed.
    return false;
#endif
}

} // namespace

// What the file holds. `error` is set when it exists but cannot be read at all; `unreadable`
// says what is wrong with a file that reads but must not be written over as it is.
struct ScoreStore::Stored
{
    QString error;
    QByteArray bytes;
    Parsed parsed;
    QString unreadable;
    int total = 0;
};

bool ScoreStore::sleep(int ms)
{
    QThread::msleep(static_cast<unsigned long>(qMax(ms, 0)));
    return true;
}

ScoreStore::ScoreStore(const QString &name) : fileName(QFileInfo(name).fileName())
{
    const QFileInfo info(name);
    shownFolder = info.absolutePath();
    if (info.isAbsolute()) {
        openedIn = shownFolder + QLatin1Char('/');
    } else {
        // The working directory's name may hold bytes a QString cannot; opened by a relative
        // name the file is reached all the same.
        std::error_code error;
        const fs::path current = fs::current_path(error);
        folderNameExact = !error && !fromFs(current).isEmpty();
        if (QDir::currentPath().isEmpty())
            shownFolder = QStringLiteral(".");
        const QString folder = info.path();
        if (folder != QLatin1String("."))
            openedIn = folder + QLatin1Char('/');
    }
    shownPath = shownFolder + QLatin1Char('/') + fileName;
}

QString ScoreStore::where(const QString &suffix) const
{
    return openedIn + fileName + suffix;
}

QString ScoreStore::shown(const QString &suffix) const
{
    return shortened(shownPath + suffix);
}

int ScoreStore::readTotal(const Wait &wait)
{
    problem = fileProblem();
    if (!problem.isEmpty())
        return lastTotal = 0;
    // Read under the locks when they can be had soon. Without them a read is still whole, since
    // every writer replaces the file at once; where a reader keeps a writer from replacing it
    // (Windows), the writer tries again.
    RoundLock lock(where());
    const QDeadlineTimer deadline(startLockWaitMs);
    RoundLock::Result taken = lock.tryTake();
    while (taken == RoundLock::Result::Held && !deadline.hasExpired() && wait(retryEveryMs))
        taken = lock.tryTake();
    const Stored stored = readStored();
    if (taken == RoundLock::Result::Taken)
        lock.release();
    problem = stored.error;
    unreadable = stored.unreadable;
    return lastTotal = stored.total;
}

int ScoreStore::addRound(int count, const Wait &wait)
{
    // A notice about a file kept aside lasts until the next round end that saves.
    if (problem.isEmpty())
        keptAsideAs.clear();
    unsaved = saturatingAdd(unsaved, count);
    ++roundsUnsaved;
    // A round that ends while an earlier one waits for the locks is saved by that one's tries.
    if (!saving)
        save(wait);
    return saturatingAdd(lastTotal, unsaved);
}

QString ScoreStore::saveBeforeClosing(const Wait &wait)
{
    if (roundsUnsaved == 0)
        return QString();
    if (!saving)
        save(wait);
    if (roundsUnsaved == 0)
        return QString();
    const QString rounds =
        roundsUnsaved == 1
            ? QStringLiteral("1 round (%1 love), which is lost")
            : QStringLiteral("%1 rounds (%2 love), which are lost").arg(roundsUnsaved);
    return QStringLiteral("closing without saving %1: the love total cannot be kept in %2: %3.")
        .arg(rounds.arg(unsaved), shown(), problem);
}

QString ScoreStore::notice() const
{
    QStringList parts;
    if (!problem.isEmpty())
        parts << QStringLiteral("Your love total cannot be kept in %1: %2. The game goes on "
                                "counting your rounds and saves them all at a round's end as "
                                "soon as the file can be written.")
                     .arg(shown(), problem);
    if (!keptAsideAs.isEmpty())
        parts << QStringLiteral("The love total in %1 could not be read as it stood (%2); the "
                                "old file is kept as %3.")
                     .arg(shown(), keptAsideWhy, shortened(keptAsideAs));
    else if (!unreadable.isEmpty())
        parts << QStringLiteral("The love total in %1 cannot be read as it stands (%2), so it "
                                "counts from %3; the old file is kept beside it before the "
                                "total is saved.")
                     .arg(shown(), unreadable, QString::number(lastTotal));
    return parts.join(QLatin1Char(' '));
}

// Tries until the rounds are saved, saving fails for a reason that waiting does not mend, or
// the locks stay held past the bound.
void ScoreStore::save(const Wait &wait)
{
    saving = true;
    const QDeadlineTimer deadline(lockWaitMs);
    while (attemptSave() == Attempt::Busy) {
        if (deadline.hasExpired() || !wait(retryEveryMs)) {
            problem = busyReason;
            break;
        }
    }
    saving = false;
}

ScoreStore::Attempt ScoreStore::attemptSave()
{
    problem = fileProblem();
    if (!problem.isEmpty())
        return Attempt::Done;
    RoundLock lock(where());
    switch (lock.tryTake()) {
    case RoundLock::Result::Held:
        busyReason = lock.holder();
        return Attempt::Busy;
    case RoundLock::Result::Failed:
        problem = lockFailure();
        return Attempt::Done;
    case RoundLock::Result::Taken:
        break;
    }
    const Attempt attempt = saveUnsaved();
    lock.release();
    return attempt;
}

// Runs under the locks. On success every unsaved count is in the file and lastTotal follows
// it; otherwise `problem` says why and the counts wait.
ScoreStore::Attempt ScoreStore::saveUnsaved()
{
    const Stored stored = readStored();
    if (!stored.error.isEmpty()) {
        problem = stored.error;
        return Attempt::Done;
    }
    unreadable = stored.unreadable;
    if (!unreadable.isEmpty() && stored.bytes != keptAsideBytes && !keepAside(stored))
        return Attempt::Done;
    const int total = saturatingAdd(stored.total, unsaved);
    const QByteArray contents = newContents(stored, total);
    if (contents.isNull()) {
        problem = QStringLiteral("the new total cannot be written into it");
        return Attempt::Done;
    }
    bool worthRetrying = false;
    if (!replaceFile(contents, worthRetrying))
        return worthRetrying ? Attempt::Busy : Attempt::Done;
    QFile check(where());
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != contents) {
        problem = QStringLiteral("the file did not keep the new total");
        return Attempt::Done;
    }
    lastTotal = total;
    unsaved = 0;
    roundsUnsaved = 0;
    unreadable.clear();
    return Attempt::Done;
}

ScoreStore::Stored ScoreStore::readStored() const
{
    Stored stored;
    QFile file(where());
    if (!file.exists())
        return stored;
    if (!file.open(QIODevice::ReadOnly)) {
        stored.error = file.errorString();
        return stored;
    }
    stored.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        stored.error = file.errorString();
        return stored;
    }
    stored.parsed = parse(stored.bytes);
    if (!stored.parsed.error.isEmpty()) {
        stored.error = stored.parsed.error;
        return stored;
    }
    const QByteArray raw = ScoreFileText(stored.bytes).storedValue();
    const QVariant value = stored.parsed.values.value(totalKey);
    // Qt 6 reads a value up to a NUL byte and Qt 5 past it: neither is what the file holds.
    if (raw.contains('\0'))
        stored.unreadable =
            QStringLiteral("it holds \"%1\", not a whole number the game can count")
                .arg(quoted(QString::fromUtf8(raw.trimmed().constData(), raw.trimmed().size())));
    else if (value.isValid() && !toTotal(value, stored.total))
        stored.unreadable = QStringLiteral("it holds \"%1\", not a whole number the game can count")
                                .arg(quoted(value.toStringList().join(QStringLiteral(", "))));
    else if (stored.parsed.status == QSettings::FormatError)
        // QSettings would rewrite it without the parts it could not parse.
        stored.unreadable = QStringLiteral("it is not a well-formed INI file");
    return stored;
}

// Why the file cannot be used at all, found before any lock or read; empty when it can.
QString ScoreStore::fileProblem()
{
    const QString folder = folderProblem();
    return folder.isEmpty() ? unusableReason() : folder;
}

QString ScoreStore::folderProblem()
{
    if (openedIn.isEmpty()) {
        if (!workingFolderRemoved())
            return QString();
        // Once a folder of the same name is back, the file is kept there.
        if (!folderNameExact)
            return QStringLiteral("the folder %1 no longer exists")
                .arg(shortened(shownFolder, false));
        openedIn = shownFolder + QLatin1Char('/');
    }
    std::error_code error;
    const fs::file_status status = fs::status(toFs(openedIn), error);
    if (status.type() == fs::file_type::directory)
        return QString();
    if (status.type() == fs::file_type::not_found)
        return QStringLiteral("the folder %1 no longer exists").arg(shortened(shownFolder, false));
    if (error)
        return systemWords(error);
    return QStringLiteral("%1 is not a folder").arg(shortened(shownFolder, false));
}

// Anything but a regular file, or a link to one, is never read or written: reading a named
// pipe blocks for ever, and writing through a link to a device replaces the device.
QString ScoreStore::unusableReason() const
{
    const fs::path file = toFs(where());
    std::error_code error;
    const fs::file_status own = fs::symlink_status(file, error);
    if (own.type() == fs::file_type::not_found)
        return QString();
    if (error)
        return systemWords(error);
    const fs::file_status target = fs::status(file, error);
    switch (target.type()) {
    case fs::file_type::regular:
        return QString();
    case fs::file_type::not_found: {
        const fs::path link = fs::read_symlink(file, error);
        const QString linked = fromFs(link);
        const QString whereTo = link.is_absolute() || linked.isEmpty()
                                    ? linked
                                    : shownFolder + QLatin1Char('/') + linked;
        return QStringLiteral("it is a link to %1, which does not exist").arg(shortened(whereTo));
    }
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
        return error ? systemWords(error) : QStringLiteral("it is not a regular file");
    }
}

// QLockFile says only that it could not make its file; making and writing one ourselves gives
// the reason: the folder cannot be written, or the disk is full.
QString ScoreStore::lockFailure() const
{
    QFile probe(where(QStringLiteral(".probe")));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("the folder %1 cannot be written (%2)")
            .arg(shortened(shownFolder, false), probe.errorString());
    const QByteArray block(4096, '\n');
    const bool written = probe.write(block) == block.size() && probe.flush();
    const QString reason = probe.errorString();
    // Closing a file whose buffer the disk refused fails again; the name removes it all the same.
    probe.close();
    QFile::remove(probe.fileName());
    return written ? QStringLiteral("no lock can be made beside it") : reason;
}

// Keeps the file with the unreadable value under a name of its own, never over an earlier one.
bool ScoreStore::keepAside(const Stored &stored)
{
    const QString suffix = QStringLiteral(".unreadable");
    for (int n = 1; n <= 1000; ++n) {
        const QString numbered = n == 1 ? suffix : suffix + QLatin1Char('.') + QString::number(n);
        const QString name = where(numbered);
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            continue;
        QFile copy(name);
        const bool opened = copy.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!opened || copy.write(stored.bytes) != stored.bytes.size() || !copy.flush()) {
            problem = QStringLiteral("the old file cannot be kept aside as %1: %2")
                          .arg(shown(numbered), copy.errorString());
            if (opened) {
                copy.close();
                QFile::remove(name);
            }
            return false;
        }
        keptAsideAs = shownPath + numbered;
        keptAsideWhy = stored.unreadable;
        keptAsideBytes = stored.bytes;
        return true;
    }
    problem = QStringLiteral("the old file cannot be kept aside: too many earlier copies");
    return false;
}

// The old bytes with the new total. Should the edit not read back as the old file with the new
// total, as for a file QSettings cannot parse whole (kept aside by then), QSettings writes it.
QByteArray ScoreStore::newContents(const Stored &stored, int total) const
{
    const QByteArray edited = ScoreFileText(stored.bytes).withTotal(total);
    if (keepsEverything(stored.parsed, parse(edited), total))
        return edited;
    for (const auto rewrite : {rewrittenBySettings, copiedBySettings}) {
        const QByteArray rewritten = rewrite(stored.bytes, total);
        if (!rewritten.isNull() && keepsEverything(Parsed(), parse(rewritten), total))
            return rewritten;
    }
    return QByteArray();
}

// Writes the whole file under a new name beside the one it replaces, then puts it in that
// one's place at once, so that no reader ever sees half a file. A link stays a link: the file
// it leads to is replaced. Qt's own QSaveFile cannot serve here, since it spells the working
// directory out as a QString.
bool ScoreStore::replaceFile(const QByteArray &contents, bool &worthRetrying)
{
    const fs::path target = followedLinks(toFs(where()));
    const QString replaced = fromFs(target);
    if (replaced.isEmpty()) {
        problem = QStringLiteral("the file it links to has a name the game cannot spell");
        return false;
    }

    QFile temporary;
    if (!openNewBeside(replaced, temporary)) {
        problem = QStringLiteral("the folder %1 cannot be written (%2)")
                      .arg(shortened(shownFolder, false), temporary.errorString());
        return false;
    }
    if (QFile::exists(replaced))
        temporary.setPermissions(QFile::permissions(replaced));
    bool written = temporary.write(contents) == contents.size() && temporary.flush();
    QString reason = temporary.errorString();
    // On the disk before it replaces the old total.
    if (written && !syncToDisk(temporary.handle())) {
        written = false;
        reason = systemWords(errno);
    }
    temporary.close();
    if (!written) {
        problem = reason;
        QFile::remove(temporary.fileName());
        return false;
    }
    std::error_code error;
    fs::rename(toFs(temporary.fileName()), target, error);
    if (error) {
        // On Windows a file another program has open cannot be replaced until it lets go.
        busyReason = QStringLiteral("the file cannot be replaced (%1)").arg(systemWords(error));
        problem = busyReason;
        worthRetrying = true;
        QFile::remove(temporary.fileName());
        return false;
    }
    return true;
}
