// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_BROWSERSTORAGE_H
#define PELLMOOR_BROWSERSTORAGE_H

#include <QObject>
#include <QString>

// The browser build's working folder, where MyScore lies, lives in IndexedDB: browserstorage.js
// mounts and reads it in before main() runs, and keepSaved() writes it out after each save.
// Where the browser refuses its storage (a private window, a full quota) or another page of the
// game keeps it, problem() says so in words for the player.
class BrowserStorage : public QObject
{
    Q_OBJECT

public:
    static BrowserStorage &instance();

    // Writes the folder out to IndexedDB; a write asked for while one runs follows it. Nothing
    // is written when the folder could not be read in, nor from a second page of the game: it
    // would replace the rounds the storage holds.
    void keepSaved();

    // Empty while the browser keeps the folder.
    QString problem() const { return refusal; }
    // The store's notice with the browser's refusal added, for the window's notice.
    static QString withProblem(const QString &notice);

    // Called from JavaScript when a write has ended.
    void written();

signals:
    void problemChanged();

private:
    BrowserStorage();
    void setProblem(const QString &text);

    QString refusal;
    bool keeping = false;
    bool writing = false;
    bool writeAgain = false;
};

#endif
