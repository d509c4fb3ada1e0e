// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SCORESTORE_H
#define PELLMOOR_SCORESTORE_H

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class ScoreDisk;

// The love total and its rounds: the total read at start, the rounds not yet saved, the last
// save at Close. A round that cannot be saved is kept for the next save and notice() says why.
// The disk's work runs on a thread of its own while the caller's wait runs the event loop,
// whatever the file's size or a lock held.
class ScoreStore
{
public:
    // Waits about `ms` milliseconds; returns false to stop trying.
    using Wait = std::function<bool(int ms)>;
    // The wait of a program without a window: it sleeps.
    static bool sleep(int ms);

    // A relative name is opened relative to the working directory, whatever its name is made
    // of; the absolute path, as well as it can be spelled, is only shown to the player.
    explicit ScoreStore(const QString &fileName);
    ~ScoreStore();
    ScoreStore(const ScoreStore &) = delete;
    ScoreStore &operator=(const ScoreStore &) = delete;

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
    // While a save is under way, in the caller's waits.
    bool isSaving() const { return saving; }

    // What the player needs to know about the store, or empty when all is well. Paths are
    // given in full; the window shortens them where it shows them.
    QString notice() const;

private:
    struct Kept;

    void save(const Wait &wait);
    void visit(Kept &kept, int count, const QByteArray &alreadyKept) const;
    // Whether the wait asked to go on.
    bool offThread(const Wait &wait, const std::function<void()> &work);
    QString diskProblem() const;

    std::unique_ptr<ScoreDisk> disk;
    QString shownFolder;
    QString shownPath;

    // The total as last read or saved, and the rounds not saved since with their sum.
    int lastTotal = 0;
    int unsaved = 0;
    int roundsUnsaved = 0;
    bool saving = false;
    // Why the store cannot be kept, empty while saving works; why a file must be kept aside
    // before it is written over, and where it went.
    QString problem;
    QString unreadable;
    QString keptAsideAs;
    QString keptAsideWhy;
    QByteArray keptAsideBytes;
};

#endif
