// SPDX-License-Identifier: MIT
#include "scorefiletext.h"

namespace {

constexpr char totalKey[] = "YOU_LOVE";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

ScoreFileText::ScoreFileText(const QByteArray &bytes) : bytes(bytes)
{
    scan();
}

// Reads the lines the way QSettings does for the parts that matter here: a header switches the
// section ("general" in any case is the top level), ';' starts a comment line, and a line that
// ends in a backslash continues on the next one. What this reading misses, the store catches
// by reading the result back through QSettings before it writes it.
void ScoreFileText::scan()
{
#ifdef Q_OS_WIN
    lineEnd = "\r\n";
#else
    lineEnd = "\n";
#endif
    const int firstNewline = bytes.indexOf('\n');
    if (firstNewline > 0)
        lineEnd = bytes.at(firstNewline - 1) == '\r' ? "\r\n" : "\n";

    bool topLevel = true;
    bool continued = false;
    int pos = 0;
    while (pos < bytes.size()) {
        int newline = bytes.indexOf('\n', pos);
        const bool lastLine = newline < 0;
        if (lastLine)
            newline = bytes.size();
        int end = newline;
        if (end > pos && bytes.at(end - 1) == '\r')
            --end;
        const int next = lastLine ? int(bytes.size()) : newline + 1;
        const bool continues = end > pos && bytes.at(end - 1) == '\\';

        int first = pos;
        while (first < end && isBlank(bytes.at(first)))
            ++first;
        if (continued || first == end || bytes.at(first) == ';') {
            // A continuation, a blank line or a comment: nothing to look at.
        } else if (bytes.at(first) == '[') {
            int close = bytes.indexOf(']', first);
            if (close < 0 || close > end)
                close = end;
            const QByteArray name = bytes.mid(first + 1, close - first - 1).trimmed();
            topLevel = name.toLower() == "general";
            if (topLevel && afterGeneral < 0) {
                afterGeneral = next;
                generalEndsFile = lastLine;
            }
        } else if (topLevel) {
            const int equals = bytes.indexOf('=', first);
            if (equals >= 0 && equals < end &&
                bytes.mid(first, equals - first).trimmed() == totalKey) {
                lastRawValue = bytes.mid(equals + 1, end - equals - 1);
                hasTotal = true;
                Span value{equals + 1, end};
                while (value.start < value.end && isBlank(bytes.at(value.start)))
                    ++value.start;
                while (value.end > value.start && isBlank(bytes.at(value.end - 1)))
                    --value.end;
                totals.append(value);
            }
        }
        continued = continues;
        pos = next;
    }
}

QByteArray ScoreFileText::storedValue() const
{
    return hasTotal ? lastRawValue : QByteArray();
}

QByteArray ScoreFileText::withTotal(int total) const
{
    const QByteArray number = QByteArray::number(total);
    if (!totals.isEmpty()) {
        QByteArray result = bytes;
        // From the back, so that the earlier spans stay where they are.
        for (int i = totals.size() - 1; i >= 0; --i)
            result.replace(totals[i].start, totals[i].end - totals[i].start, number);
        return result;
    }
    const QByteArray line = QByteArray(totalKey) + '=' + number + lineEnd;
    QByteArray result = bytes;
    if (afterGeneral >= 0)
        result.insert(afterGeneral, generalEndsFile ? lineEnd + line : line);
    else
        result.insert(0, "[General]" + lineEnd + line);
    return result;
}
