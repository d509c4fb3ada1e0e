// SPDX-License-Identifier: MIT
#include "scorestore.h"

#include "scoredisk.h"
#include "scorefiletext.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <limits>
#include <thread>

namespace {

// Another game adding its round holds the lock for a few milliseconds. The round's end shows
// its congratulation for two seconds anyway, and tries within that time; past it the round
// waits for the next round end. At start the total is read without the lock when it cannot be
// had at once.
constexpr int lockWaitMs = 1500;
constexpr int startLockWaitMs = 100;
constexpr int retryEveryMs = 20;

// Adds without wrapping: a love total that overflowed would turn negative.
int saturatingAdd(int a, int b)
{
    constexpr long long lowest = std::numeric_limits<int>::min();
    constexpr long long highest = std::numeric_limits<int>::max();
    return int(qBound(lowest, static_cast<long long>(a) + b, highest));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The system's own words; the sentence around them gives the full stop.
QString systemWords(const std::error_code &code)
{
    QString words = QString::fromLocal8Bit(code.message().c_str()).trimmed();
    while (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words;
}

QString kindWords(ScoreDisk::Kind kind)
{
    switch (kind) {
    case ScoreDisk::Kind::Folder:
        return QStringLiteral("a folder");
    case ScoreDisk::Kind::Pipe:
        return QStringLiteral("a named pipe");
    case ScoreDisk::Kind::Device:
        return QStringLiteral("a device");
    case ScoreDisk::Kind::Socket:
        return QStringLiteral("a socket");
    case ScoreDisk::Kind::Link:
        return QStringLiteral("a link");
    default:
        return QStringLiteral("something else");
    }
}

QString unreadableWords(const ScoreFileText &text)
{
    switch (text.reading()) {
    case ScoreFileText::Reading::NotANumber:
        return QStringLiteral("it holds \"%1\", not a whole number the game can count")
            .arg(text.writtenValue());
    case ScoreFileText::Reading::NotWellFormed:
        return QStringLiteral("it is not a well-formed INI file");
    default:
        return QString();
    }
}

} // namespace

// What one visit to the disk found, handed from the disk's thread to the store's.
struct ScoreStore::Kept
{
    bool busy = false;
    bool read = false;
    bool saved = false;
    int total = 0;
    QString problem;
    QString unreadable;
    QString keptAsideAs;
    QString keptAsideWhy;
    QByteArray keptAsideBytes;
};

bool ScoreStore::sleep(int ms)
{
    QThread::msleep(static_cast<unsigned long>(qMax(ms, 0)));
    return true;
}

ScoreStore::ScoreStore(const QString &name)
{
    const QFileInfo info(name);
    shownFolder = info.absolutePath();
    if (!info.isAbsolute() && QDir::currentPath().isEmpty())
        shownFolder = QStringLiteral(".");
    shownPath = shownFolder + QLatin1Char('/') + info.fileName();
    disk = std::make_unique<ScoreDisk>(name, shownFolder);
}

ScoreStore::~ScoreStore() = default;

// The work runs on a thread of its own while the caller's wait keeps its own loop going.
bool ScoreStore::offThread(const Wait &wait, const std::function<void()> &work)
{
#if defined(Q_OS_WASM) || !QT_CONFIG(thread)
    // A page gets no threads: the work runs in place.
    Q_UNUSED(wait)
    work();
    return true;
#else
    // How often the caller's wait hands back to see whether the disk's work is done.
    constexpr int pollMs = 5;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    bool goOn = true;
    while (!done && goOn)
        goOn = wait(pollMs);
    worker.join();
    return goOn;
#endif
}

int ScoreStore::readTotal(const Wait &wait)
{
    // Under the lock when it can be had soon. Without it a read is still whole, since every
    // writer replaces the file at once.
    const QDeadlineTimer deadline(startLockWaitMs);
    Kept kept;
    for (;;) {
        const bool goOn = offThread(wait, [&] {
            kept = Kept();
            // A file the game may not replace is still read.
            if (!disk->check()) {
                kept.problem = diskProblem();
                if (disk->error() != ScoreDisk::Error::ReadOnly)
                    return;
            }
            const bool locked = disk->lock();
            kept.busy = !locked && disk->error() == ScoreDisk::Error::LockHeld;
            if (kept.busy && !deadline.hasExpired())
                return;
            if (!locked && !kept.busy && kept.problem.isEmpty())
                kept.problem = diskProblem();
            QByteArray bytes;
            if (disk->read(bytes)) {
                const ScoreFileText text(bytes);
                kept.read = true;
                kept.total = text.total();
                kept.unreadable = unreadableWords(text);
            } else {
                kept.problem = diskProblem();
            }
            disk->unlock();
        });
        if (kept.read || !kept.busy || !goOn)
            break;
        // A pass that found the lock held read nothing; once the deadline is past, the next
        // one reads without the lock instead of waiting.
        if (!deadline.hasExpired() && !wait(retryEveryMs))
            break;
    }
    problem = kept.problem;
    unreadable = kept.unreadable;
    return lastTotal = kept.total;
}

int ScoreStore::addRound(int count, const Wait &wait)
{
    // A notice about a file kept aside lasts until the next round end that saves.
    if (problem.isEmpty())
        keptAsideAs.clear();
    unsaved = saturatingAdd(unsaved, count);
    ++roundsUnsaved;
    // A round that ends while an earlier one is being saved is saved by that one's tries.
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
        .arg(rounds.arg(unsaved), shown(shownPath), problem);
}

// Tries until the rounds are saved, saving fails for a reason that waiting does not mend, or
// the lock stays held past the bound. Rounds that end meanwhile are saved in the same go.
void ScoreStore::save(const Wait &wait)
{
    saving = true;
    const QDeadlineTimer deadline(lockWaitMs);
    while (roundsUnsaved > 0) {
        const int count = unsaved;
        const int rounds = roundsUnsaved;
        const QByteArray alreadyKept = keptAsideBytes;
        Kept kept;
        const bool goOn = offThread(wait, [&] {
            if (disk->check() && disk->lock()) {
                visit(kept, count, alreadyKept);
                disk->unlock();
            } else {
                kept.problem = diskProblem();
                kept.busy = disk->error() == ScoreDisk::Error::LockHeld;
            }
        });
        if (kept.read)
            unreadable = kept.unreadable;
        if (!kept.keptAsideAs.isEmpty()) {
            keptAsideAs = kept.keptAsideAs;
            keptAsideWhy = kept.keptAsideWhy;
            keptAsideBytes = kept.keptAsideBytes;
        }
        if (kept.saved) {
            lastTotal = kept.total;
            unsaved -= count;
            roundsUnsaved -= rounds;
            problem.clear();
            unreadable.clear();
            continue;
        }
        problem = kept.problem;
        if (!kept.busy || !goOn || deadline.hasExpired() || !wait(retryEveryMs))
            break;
    }
    saving = false;
}

// Under the lock, on the disk's thread: reads the file, keeps it aside when its total cannot
// be read or changed alone, and writes the new total.
void ScoreStore::visit(Kept &kept, int count, const QByteArray &alreadyKept) const
{
    QByteArray bytes;
    if (!disk->read(bytes)) {
        kept.problem = diskProblem();
        return;
    }
    const ScoreFileText text(bytes);
    kept.read = true;
    kept.unreadable = unreadableWords(text);
    if (text.reading() == ScoreFileText::Reading::Unchecked) {
        kept.problem = QStringLiteral("no private copy can be made to check the new total");
        return;
    }
    const int total = saturatingAdd(text.total(), count);
    QByteArray edited = text.withTotal(total);
    if ((!kept.unreadable.isEmpty() || edited.isNull()) && bytes != alreadyKept) {
        if (!disk->keepAside(bytes)) {
            kept.problem = diskProblem();
            return;
        }
        kept.keptAsideAs = shownPath + disk->keptAsideSuffix();
        kept.keptAsideWhy =
            kept.unreadable.isEmpty()
                ? QStringLiteral("its total cannot be changed without changing the rest of "
                                 "the file")
                : kept.unreadable;
        kept.keptAsideBytes = bytes;
    }
    if (edited.isNull())
        edited = ScoreFileText::fresh(total);
    if (!disk->replace(edited)) {
        kept.problem = diskProblem();
        // On Windows a file another program has open cannot be replaced until it lets go.
        kept.busy = disk->error() == ScoreDisk::Error::ReplaceFailed;
        return;
    }
    kept.saved = true;
    kept.total = total;
}

// Every sentence the disk's reports become.
QString ScoreStore::diskProblem() const
{
    using Error = ScoreDisk::Error;
    const QString reason = systemWords(disk->systemError());
    const QString name = disk->detail();
    switch (disk->error()) {
    case Error::NoError:
        return QString();
    case Error::FolderGone:
        return QStringLiteral("the folder %1 no longer exists").arg(shown(disk->folder()));
    case Error::NotAFolder:
        return QStringLiteral("%1 is not a folder").arg(shown(disk->folder()));
    case Error::NotRegular:
        return disk->kind() == ScoreDisk::Kind::Other
                   ? QStringLiteral("it is not a regular file")
                   : QStringLiteral("it is %1, not a file").arg(kindWords(disk->kind()));
    case Error::DanglingLink:
        return QStringLiteral("it is a link to %1, which does not exist")
            .arg(shown(QDir::isAbsolutePath(name) ? name : shownFolder + QLatin1Char('/') + name));
    case Error::ForeignLink:
        return QStringLiteral("it is a link that another user (%1) made, which the game does "
                              "not follow")
            .arg(name);
    case Error::ReadOnly:
        return QStringLiteral("it is read-only, and the game does not replace a file you "
                              "cannot write");
    case Error::LockNotRegular:
        return QStringLiteral("%1 is %2, not a lock file").arg(name, kindWords(disk->lockKind()));
    case Error::LockTooLarge:
        return QStringLiteral("%1 is too large to be a lock file").arg(name);
    case Error::LockLeftOver:
        return QStringLiteral("%1 is left over and cannot be removed").arg(name);
    case Error::LockHeld:
        if (disk->holderPid() == 0)
            return QStringLiteral("another program holds %1").arg(name);
        return QStringLiteral("%1 holds %2 (process %3%4)")
            .arg(disk->holder().isEmpty() ? QStringLiteral("another program") : disk->holder(),
                 name, QString::number(disk->holderPid()),
                 disk->holderHost().isEmpty() ? QString()
                                              : QStringLiteral(" on ") + disk->holderHost());
    case Error::LockFailed:
        if (!disk->systemError())
            return QStringLiteral("no lock can be made beside it");
        if (disk->systemError() == std::errc::permission_denied ||
            disk->systemError() == std::errc::read_only_file_system)
            return QStringLiteral("the folder %1 cannot be written (%2)")
                .arg(shown(disk->folder()), reason);
        return reason;
    case Error::NewFileFailed:
        return QStringLiteral("the folder %1 cannot be written (%2)")
            .arg(shown(disk->folder()), reason);
    case Error::KeepAsideFailed:
        return QStringLiteral("the old file cannot be kept aside as %1: %2")
            .arg(shown(shownPath + name), reason);
    case Error::TooManyCopies:
        return QStringLiteral("the old file cannot be kept aside: too many earlier copies");
    case Error::ReplaceFailed:
        return QStringLiteral("the file cannot be replaced (%1)").arg(reason);
    case Error::NotKept:
        return QStringLiteral("the file did not keep the new total");
    case Error::Unreachable:
    case Error::ReadFailed:
    case Error::WriteFailed:
        break;
    }
    return reason;
}

QString ScoreStore::notice() const
{
    QStringList parts;
    if (!problem.isEmpty())
        parts << QStringLiteral("Your love total cannot be kept in %1: %2. The game goes on "
                                "counting your rounds and saves them all at a round's end as "
                                "soon as the file can be written.")
                     .arg(shown(shownPath), problem);
    if (!keptAsideAs.isEmpty())
        parts << QStringLiteral("The love total in %1 could not be saved as the file stood (%2); "
                                "the old file is kept as %3.")
                     .arg(shown(shownPath), keptAsideWhy, shown(keptAsideAs));
    else if (!unreadable.isEmpty())
        parts << QStringLiteral("The love total in %1 cannot be read as it stands (%2), so it "
                                "counts from %3; the old file is kept beside it before the "
                                "total is saved.")
                     .arg(shown(shownPath), unreadable, QString::number(lastTotal));
    return parts.join(QLatin1Char(' '));
}
