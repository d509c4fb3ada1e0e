// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_STORENOTICE_H
#define PELLMOOR_STORENOTICE_H

#include <QLabel>

class QGridLayout;

// Tells the player when the love total cannot be kept: shown over the top of the game without
// taking the keyboard or the pointer from the round, and written once to standard error in
// full for a player who started the game from a terminal. A word too wide for a line, such as
// a long path, is shortened in its middle.
class StoreNotice : public QLabel
{
    Q_OBJECT

public:
    // The notice for `text` in the first cell of the layout: made when first needed, hidden
    // while the text is empty. Returns the notice, null while none was ever needed.
    static StoreNotice *tell(StoreNotice *notice, QGridLayout *layout, const QString &text);

    // The text as the store gave it, before any word was shortened.
    QString fullText() const { return full; }

private:
    explicit StoreNotice(QWidget *parent);
    void fit(const QString &text);

    QString full;
};

#endif
