// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SCORESTORE_H
#define PELLMOOR_SCORESTORE_H

#include <QByteArray>
#include <QString>

#include <functional>

// The love total on disk: an INI file with the one key YOU_LOVE. It is the player's only data,
// so nothing here writes over a value it could not read, writes through anything but a regular
// file, or loses a round silently: a round that cannot be saved is kept and saved with the next
// one that can, and notice() tells the player why in the meantime.
//
// The store never waits for a lock by blocking: it tries, and between tries it calls the wait
// it is given, which for the game window keeps the event loop running.
class ScoreStore
{
public:
    // Waits about `ms` milliseconds between two tries; returns false to stop trying.
    using Wait = std::function<bool(int ms)>;
    // The wait of a program without a window: it sleeps.
    static bool sleep(int ms);

    // A relative name is opened relative to the working directory, whatever its name is made
    // of; the absolute path, as well as it can be spelled, is only shown to the player.
    explicit ScoreStore(const QString &fileName);

    // The total the file holds now: 0 when there is no file, no key or no readable value.
    int readTotal(const Wait &wait = sleep);

    // Adds a finished round's count to the total as the file holds it at this moment, so that
    // two games sharing the file both count, and returns the new total. When it cannot be
    // written the count waits for the next round end, and the returned total includes it.
    int addRound(int count, const Wait &wait = sleep);

    // One more try to save the rounds counted only in memory, for when the game closes. Empty
    // when nothing is lost; otherwise what is lost and why.
    QString saveBeforeClosing(const Wait &wait = sleep);

    QString filePath() const { return shownPath; }
    int unsavedRounds() const { return roundsUnsaved; }

    // What the player needs to know about the store, or empty when all is well.
    QString notice() const;

private:
    struct Stored;
    enum class Attempt { Done, Busy };

    QString where(const QString &suffix = QString()) const;
    QString shown(const QString &suffix = QString()) const;
    void save(const Wait &wait);
    Attempt attemptSave();
    Attempt saveUnsaved();
    Stored readStored() const;
    QString fileProblem();
    QString folderProblem();
    QString unusableReason() const;
    QString lockFailure() const;
    bool keepAside(const Stored &stored);
    QByteArray newContents(const Stored &stored, int total) const;
    bool replaceFile(const QByteArray &contents, bool &worthRetrying);

    // The file's name without a folder; the folder it is opened in ("" for the working
    // directory) and the folder as shown.
    QString fileName;
    QString openedIn;
    QString shownFolder;
    QString shownPath;
    bool folderNameExact = true;

    // The total as last read or saved, and the rounds not saved since with their sum.
    int lastTotal = 0;
    int unsaved = 0;
    int roundsUnsaved = 0;
    bool saving = false;
    // Why the store cannot be kept; empty while saving works. While it tries again, why the
    // last try did not go through.
    QString problem;
    QString busyReason;
    // What is wrong with a file that reads but must not be written over as it is, and where
    // such a file was kept aside.
    QString unreadable;
    QString keptAsideAs;
    QString keptAsideWhy;
    QByteArray keptAsideBytes;
};

#endif
