// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SCORESTORE_H
#define PELLMOOR_SCORESTORE_H

#include <QByteArray>
#include <QString>

// The love total on disk: an INI file with the one key YOU_LOVE. It is the player's only data,
// so nothing here writes over a value it could not read, writes through anything but a regular
// file, or loses a round silently: a round that cannot be saved is kept and saved with the next
// one that can, and notice() tells the player why in the meantime.
class ScoreStore
{
public:
    // The file name is taken relative to the working directory at construction.
    explicit ScoreStore(const QString &fileName);

    // The total the file holds now: 0 when there is no file, no key or no readable value.
    int readTotal();

    // Adds a finished round's count to the total as the file holds it at this moment, so that
    // two games sharing the file both count, and returns the new total. When it cannot be
    // written the count waits for the next round end, and the returned total includes it.
    int addRound(int count);

    QString filePath() const { return path; }

    // What the player needs to know about the store, or empty when all is well.
    QString notice() const;

private:
    struct Stored;

    Stored readStored() const;
    QString unusableReason() const;
    QString writeFailureReason() const;
    void saveUnsaved();
    bool keepAside(const Stored &stored);
    bool write(int total);

    QString path;
    // The total as last read or saved, and the counts of the rounds not saved since.
    int lastTotal = 0;
    int unsaved = 0;
    // Why the store cannot be kept; empty while saving works.
    QString problem;
    // What is wrong with a file that reads but must not be written over as it is, and where
    // such a file was kept aside.
    QString unreadable;
    QString keptAsideAs;
    QString keptAsideWhy;
    QByteArray keptAsideBytes;
};

#endif
