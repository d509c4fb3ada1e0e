// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_TERMINATIONSIGNALS_H
#define PELLMOOR_TERMINATIONSIGNALS_H

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal of the event loop, so that an ending session
// or a terminal's Ctrl+C can close the game as its Close button does. Systems without POSIX
// signals never emit it.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);

signals:
    void received();

private:
    void readPending();

    QSocketNotifier *notifier = nullptr;
};

#endif
