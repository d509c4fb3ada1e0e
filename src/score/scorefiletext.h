// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SCOREFILETEXT_H
#define PELLMOOR_SCOREFILETEXT_H

#include <QByteArray>
#include <QString>
#include <QVector>

// The score file as INI text. The game changes the love total's value and no other byte, so
// both Qt builds write the same bytes and whatever else a player keeps in the file stays. The
// lines are found as QSettings reads them, and QSettings reads every edit back: a text that
// would not read as the old one with the new total is not edited at all.
class ScoreFileText
{
public:
    explicit ScoreFileText(const QByteArray &bytes);

    // What the text holds, read the same way by the Qt 5 and the Qt 6 build. Unchecked: no
    // private copy could be made for QSettings to read.
    enum class Reading { NoTotal, Total, NotANumber, NotWellFormed, Unchecked };
    Reading reading() const { return state; }
    // The total when the value is a plain whole number in the int range, else 0.
    int total() const { return number; }
    // The value as written, for the player to recognise: at most 40 characters.
    QString writtenValue() const;

    struct Span
    {
        int start = 0;
        int end = 0;
    };
    // The total's values: the only bytes an edit replaces.
    QVector<Span> valueSpans() const { return spans; }

    // The text holding `total`; null when QSettings would not read that as the old text with
    // the new total, or cannot be asked.
    QByteArray withTotal(int total) const;

    // A file that holds the total alone.
    static QByteArray fresh(int total);

private:
    void scan();

    QByteArray bytes;
    QVector<Span> spans;
    // Where a line for the total goes when there is none, and what goes before it there.
    int insertAt = 0;
    QByteArray insertBefore;
    QByteArray lineEnd;
    Reading state = Reading::NoTotal;
    int number = 0;
    QByteArray othersDigest;
};

#endif
