// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_ROUNDLOCK_H
#define PELLMOOR_ROUNDLOCK_H

#include <QLockFile>
#include <QString>

// The two locks a game holds while it reads, adds to and writes the score file: its own round
// lock, which our games have always taken around the whole round, and Qt's lock beside the
// file, which every QSettings writer (an older game of ours, or any other program) takes while
// it merges its keys into the file. Taken in that order, the order older games take them in.
// Neither is ever waited for here: a lock that is held makes tryTake() fail at once, and the
// caller decides how long to go on trying.
class RoundLock
{
public:
    // `file` is the score file's name as the store opens it.
    explicit RoundLock(const QString &file);

    enum class Result { Taken, Held, Failed };

    // Both locks, or neither. Held: another program holds one (see holder()). Failed: a lock
    // cannot be made at all, for instance in a folder that cannot be written.
    Result tryTake();
    void release();

    // Who holds the lock that was found held, in words for the notice.
    QString holder() const { return heldBy; }

private:
    Result fail(QLockFile &lock, const QString &name);

    QLockFile round;
    QLockFile qtLock;
    QString roundName;
    QString qtName;
    QString heldBy;
};

#endif
