// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SCOREFILETEXT_H
#define PELLMOOR_SCOREFILETEXT_H

#include <QByteArray>
#include <QVector>

// The score file as the bytes it holds. The game changes the love total's line and nothing
// else, so both Qt builds write the same bytes and every other line a player keeps in the file
// (other keys, comments, UTF-8 or Qt's own escapes) stays exactly as it was: QSettings would
// rewrite them, as Latin-1 escapes under Qt 5 and as UTF-8 under Qt 6.
class ScoreFileText
{
public:
    explicit ScoreFileText(const QByteArray &bytes);

    // The raw value of the last YOU_LOVE line at the top level (before any section or under
    // [General]), with the blanks around it; null when there is none.
    QByteArray storedValue() const;

    // The same bytes with every top-level YOU_LOVE line holding `total`, or one added under
    // [General] when there is none.
    QByteArray withTotal(int total) const;

private:
    struct Span
    {
        int start = 0;
        int end = 0;
    };

    void scan();

    QByteArray bytes;
    // The line ending the text uses.
    QByteArray lineEnd;
    // The values of the top-level YOU_LOVE lines, blanks around them excluded.
    QVector<Span> totals;
    QByteArray lastRawValue;
    bool hasTotal = false;
    // Just past the first [General] header line, or -1; whether that line ends the file
    // without a line ending.
    int afterGeneral = -1;
    bool generalEndsFile = false;
};

#endif
