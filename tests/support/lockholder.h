// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_LOCKHOLDER_H
#define PELLMOOR_LOCKHOLDER_H

#include "testtime.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <unistd.h>

// Another program holding one of the store's lock files: a test program run again as
// `<test> --hold-lock NAME` takes the lock file NAME in its working directory, says so on
// standard output and keeps it until its standard input closes.
inline int holdLock(const QString &name)
{
    QLockFile lock(name);
    if (!lock.tryLock(0))
        return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    char buffer[16];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

// Starts this test program as such a holder in the given folder (the test's own when empty)
// and waits until it holds the lock.
inline bool startHolding(QProcess &holder, const QString &lock, const QString &folder = QString())
{
    if (!folder.isEmpty())
        holder.setWorkingDirectory(folder);
    holder.start(QCoreApplication::applicationFilePath(), {"--hold-lock", lock});
    return holder.waitForStarted(scaledMs(10000)) && holder.waitForReadyRead(scaledMs(10000)) &&
           holder.readAll().trimmed() == "locked";
}

#endif
