// SPDX-License-Identifier: MIT
#include "roundlock.h"

#include <QFileInfo>

RoundLock::RoundLock(const QString &file)
    : round(file + QStringLiteral(".round.lock")), qtLock(file + QStringLiteral(".lock")),
      roundName(QFileInfo(file).fileName() + QStringLiteral(".round.lock")),
      qtName(QFileInfo(file).fileName() + QStringLiteral(".lock"))
{
}

RoundLock::Result RoundLock::tryTake()
{
    heldBy.clear();
    // A lock left by a game that has ended is recognised at once and taken over; one naming a
    // live process only once it is older than Qt's stale time of 30 s.
    if (!round.tryLock(0))
        return fail(round, roundName);
    if (!qtLock.tryLock(0)) {
        const Result result = fail(qtLock, qtName);
        round.unlock();
        return result;
    }
    return Result::Taken;
}

void RoundLock::release()
{
    qtLock.unlock();
    round.unlock();
}

RoundLock::Result RoundLock::fail(QLockFile &lock, const QString &name)
{
    if (lock.error() != QLockFile::LockFailedError)
        return Result::Failed;
    qint64 pid = 0;
    QString host;
    QString program;
    if (lock.getLockInfo(&pid, &host, &program))
        heldBy = QStringLiteral("%1 holds %2 (process %3%4)")
                     .arg(program.isEmpty() ? QStringLiteral("another program") : program, name,
                          QString::number(pid),
                          host.isEmpty() ? QString() : QStringLiteral(" on ") + host);
    else
        heldBy = QStringLiteral("another program holds %1").arg(name);
    return Result::Held;
}
