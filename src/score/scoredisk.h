// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SCOREDISK_H
#define PELLMOOR_SCOREDISK_H

#include <QByteArray>
#include <QString>

#include <memory>
#include <system_error>

class QLockFile;

// The score file on disk, reached by its name relative to the working folder whatever bytes
// that folder's name holds: one lock (Qt's own), regular files only, links only where the
// player or root made them, and a new file beside the old that replaces it at once. Failures
// are values, as QLockFile and QSettings report them; the words are the store's.
class ScoreDisk
{
public:
    // `name` is the file's name as given; `shownFolder` is the folder as shown, where the file
    // is looked for again when the working folder was removed and made anew.
    ScoreDisk(const QString &name, const QString &shownFolder);
    ~ScoreDisk();
    ScoreDisk(const ScoreDisk &) = delete;
    ScoreDisk &operator=(const ScoreDisk &) = delete;

    enum class Kind { Absent, Regular, Folder, Pipe, Device, Socket, Link, Other };
    enum class Error {
        NoError,
        FolderGone,      // folder(): the folder the file is kept in no longer exists
        NotAFolder,      // folder(): is not a folder
        Unreachable,     // systemError()
        NotRegular,      // kind()
        DanglingLink,    // detail(): where the link leads
        ForeignLink,     // detail(): the user who made the link
        ReadOnly,        // the player cannot write the file
        LockNotRegular,  // detail(): the lock's name; lockKind()
        LockTooLarge,    // detail(): the lock's name
        LockLeftOver,    // detail(): the lock's name
        LockHeld,        // detail(): the lock's name; holder(), holderPid(), holderHost()
                         // when it names them
        LockFailed,      // folder(), systemError()
        ReadFailed,      // systemError()
        KeepAsideFailed, // detail(): the copy's suffix; systemError()
        TooManyCopies,
        NewFileFailed, // folder(): where the new file was to be made; systemError()
        WriteFailed,   // systemError()
        ReplaceFailed, // systemError()
        NotKept,       // the file read back is not what was written
    };

    // Whether the file may be read and replaced: its folder, its kind, its links.
    bool check();
    // Takes the lock without waiting; LockHeld when another program holds it. Removes this
    // store's own leftovers from interrupted saves.
    bool lock();
    void unlock();
    // The file's bytes, empty when there is none.
    bool read(QByteArray &bytes);
    // Keeps these bytes in a new file beside the score file, never over an earlier copy.
    bool keepAside(const QByteArray &bytes);
    // Writes a new file beside the old one, on the disk before it takes the old one's place.
    bool replace(const QByteArray &bytes);

    Error error() const { return failure; }
    std::error_code systemError() const { return system; }
    Kind kind() const { return found; }
    Kind lockKind() const { return foundLock; }
    QString detail() const { return details; }
    QString folder() const { return folderName; }
    QString holder() const { return details2; }
    qint64 holderPid() const { return pid; }
    QString holderHost() const { return host; }
    // The suffix of the last copy kept aside.
    QString keptAsideSuffix() const { return keptSuffix; }

private:
    bool fail(Error error, std::error_code code = std::error_code());
    bool checkFolder();
    bool findTarget();
    bool lockNameUsable(const QString &suffix);
    Error removeLeftOverLock(const QByteArray &name, bool named);
    void removeLeftovers();

    QString fileName;
    QString openedIn;
    QString shownFolder;
    bool folderNameExact = true;
    // The regular file the name leads to, links followed, as the system spells it.
    QByteArray target;
    qint64 targetMode = -1;

    std::unique_ptr<QLockFile> lockFile;

    Error failure = Error::NoError;
    std::error_code system;
    Kind found = Kind::Absent;
    Kind foundLock = Kind::Absent;
    QString details;
    QString details2;
    QString folderName;
    qint64 pid = 0;
    QString host;
    QString keptSuffix;
};

#endif
