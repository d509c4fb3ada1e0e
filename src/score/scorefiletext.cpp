// SPDX-License-Identifier: MIT
#include "scorefiletext.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <limits>

namespace {

const QString totalKey = QStringLiteral("YOU_LOVE");
constexpr char bom[] = "\xEF\xBB\xBF";

#ifdef Q_OS_WIN
constexpr char systemLineEnd[] = "\r\n";
constexpr Qt::CaseSensitivity keyCase = Qt::CaseInsensitive;
#else
constexpr char systemLineEnd[] = "\n";
constexpr Qt::CaseSensitivity keyCase = Qt::CaseSensitive;
#endif

// The blanks and the characters with a meaning of their own, as QSettings sorts them.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

struct Line
{
    int start = 0;
    int end = 0;
    int equals = -1;
};

// One logical line as QSettings reads it: blank lines and comments are skipped, a backslash
// escapes the next byte (a line end too), quotes hold line ends, and a ';' outside quotes ends
// the line. A comment line never continues. Returns false at the end of the text.
bool nextLine(const QByteArray &d, int &pos, Line &line)
{
    const int n = d.size();
    bool inQuotes = false;
    line.equals = -1;
    int start = pos;
    while (start < n && isSpace(d.at(start)))
        ++start;
    int i = start;
    while (i < n) {
        const char ch = d.at(i);
        ++i;
        if (!isSpecial(ch))
            continue;
        if (ch == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < n) {
                const char escaped = d.at(i++);
                if (i < n &&
                    ((escaped == '\n' && d.at(i) == '\r') || (escaped == '\r' && d.at(i) == '\n')))
                    ++i;
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (i == start + 1) {
            // A ';' opening the line: a comment up to the line end.
            while (i < n && d.at(i) != '\n' && d.at(i) != '\r')
                ++i;
            while (i < n && isSpace(d.at(i)))
                ++i;
            start = i;
        } else if (!inQuotes) {
            --i;
            break;
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// A key or section name as QSettings spells it: '\' is '/', %XX and %UXXXX are characters.
QString unescapedKey(const QByteArray &key)
{
    QString result;
    int i = 0;
    const int to = key.size();
    while (i < to) {
        const char ch = key.at(i);
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == to - 1) {
            result += QLatin1Char(ch);
            ++i;
            continue;
        }
        int first = i + 1;
        int digits = 2;
        if (key.at(first) == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits > to ? 0 : key.mid(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// A key as QSettings looks it up: no slash at either end, none twice.
QString normalized(const QString &key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// The section a header opens, as the prefix of its keys: "" for the top level.
QString sectionPrefix(const QByteArray &d, const Line &line)
{
    int close = d.indexOf(']', line.start);
    if (close < 0 || close >= line.end)
        close = line.end;
    const QByteArray name = d.mid(line.start + 1, close - line.start - 1).trimmed();
    if (qstricmp(name.constData(), "general") == 0)
        return QString();
    if (qstricmp(name.constData(), "%general") == 0)
        return QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
    return unescapedKey(name) + QLatin1Char('/');
}

// Just past the physical line on which `pos` lies, its line end included; -1 at the end of
// the text without a line end.
int pastLineEnd(const QByteArray &d, int pos)
{
    while (pos < d.size() && d.at(pos) != '\n' && d.at(pos) != '\r')
        ++pos;
    if (pos == d.size())
        return -1;
    if (d.at(pos) == '\r' && pos + 1 < d.size() && d.at(pos + 1) == '\n')
        return pos + 2;
    return pos + 1;
}

// Whether the bytes before `pos` end in a backslash, or in a line end just after one.
bool escapedBefore(const QByteArray &d, int pos)
{
    if (pos > 0 && (d.at(pos - 1) == '\n' || d.at(pos - 1) == '\r'))
        --pos;
    if (pos > 0 && (d.at(pos - 1) == '\n' || d.at(pos - 1) == '\r') && d.at(pos - 1) != d.at(pos))
        --pos;
    return pos > 0 && d.at(pos - 1) == '\\';
}

QByteArray firstLineEnd(const QByteArray &d)
{
    for (int i = 0; i < d.size(); ++i) {
        if (d.at(i) == '\n')
            return "\n";
        if (d.at(i) == '\r')
            return i + 1 < d.size() && d.at(i + 1) == '\n' ? "\r\n" : "\r";
    }
    return systemLineEnd;
}

// A plain whole number in the int range, written in ASCII digits: the one reading of a total
// that both builds share.
bool toTotal(const QVariant &value, int &total)
{
    if (value.userType() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    int digits = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (digits == text.size())
        return false;
    for (int i = digits; i < text.size(); ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qlonglong read = text.toLongLong(&ok);
    if (!ok || read < std::numeric_limits<int>::min() || read > std::numeric_limits<int>::max())
        return false;
    total = int(read);
    return true;
}

// What QSettings reads from some bytes, under either build as UTF-8 and past a byte order
// mark: its status, the total, and a digest of every other key with its value.
struct Settings
{
    bool read = false;
    QSettings::Status status = QSettings::NoError;
    QVariant total;
    QByteArray othersDigest;
};

// QSettings keeps one copy of a file per path for the whole process; a private copy of the
// bytes under a new name reads exactly them.
Settings readBySettings(const QByteArray &bytes)
{
    Settings read;
    QTemporaryFile copy;
    const QByteArray text = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
    if (!copy.open() || copy.write(text) != text.size() || !copy.flush())
        return read;
    copy.close();
    QSettings settings(copy.fileName(), QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec("UTF-8");
#endif
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        // QSettings reads no value for an empty key.
        if (key.isEmpty())
            continue;
        // A key such as "/YOU_LOVE" reads the total too.
        const QVariant value = settings.value(key);
        if (normalized(key) == totalKey) {
            if (key == totalKey)
                read.total = value;
            continue;
        }
        // Streamed, so that a NaN reads as equal to itself.
        QByteArray entry;
        QDataStream stream(&entry, QIODevice::WriteOnly);
        stream << key << value;
        digest.addData(entry);
    }
    read.status = settings.status();
    read.othersDigest = digest.result();
    read.read = true;
    return read;
}

} // namespace

ScoreFileText::ScoreFileText(const QByteArray &bytes) : bytes(bytes)
{
    scan();
    const Settings read = readBySettings(bytes);
    othersDigest = read.othersDigest;
    const bool isNumber = toTotal(read.total, number);
    if (!isNumber)
        number = 0;
    bool nul = false;
    for (const Span &span : qAsConst(spans))
        nul = nul || bytes.mid(span.start, span.end - span.start).contains('\0');
    if (!read.read)
        state = Reading::Unchecked;
    else if (read.status != QSettings::NoError)
        state = Reading::NotWellFormed;
    else if (nul || (read.total.isValid() && !isNumber))
        // Qt 6 reads a value up to a NUL byte and Qt 5 past it: neither is what the file holds.
        state = Reading::NotANumber;
    else
        state = read.total.isValid() ? Reading::Total : Reading::NoTotal;
    if (nul)
        number = 0;
}

void ScoreFileText::scan()
{
    lineEnd = firstLineEnd(bytes);
    const int textStart = bytes.startsWith(bom) ? 3 : 0;
    insertAt = textStart;
    insertBefore = QByteArray();
    bool generalSeen = false;
    QString prefix;
    int pos = textStart;
    Line line;
    while (nextLine(bytes, pos, line)) {
        if (bytes.at(line.start) == '[') {
            prefix = sectionPrefix(bytes, line);
            if (prefix.isEmpty() && !generalSeen) {
                const int after = pastLineEnd(bytes, line.end);
                const int at = after < 0 ? bytes.size() : after;
                // After a line end that a backslash escapes, a new line would join the header.
                generalSeen = !escapedBefore(bytes, at);
                if (generalSeen) {
                    insertAt = at;
                    insertBefore = after < 0 ? lineEnd : QByteArray();
                }
            }
            continue;
        }
        if (line.equals < 0)
            continue;
        int keyEnd = line.equals;
        while (keyEnd > line.start && (bytes.at(keyEnd - 1) == ' ' || bytes.at(keyEnd - 1) == '\t'))
            --keyEnd;
        // Under "[]" the key is "/YOU_LOVE": QSettings lists it, but reads the total elsewhere.
        const QString key = prefix + unescapedKey(bytes.mid(line.start, keyEnd - line.start));
        if (key.compare(totalKey, keyCase) != 0)
            continue;
        Span value{line.equals + 1, line.end};
        while (value.start < value.end && isSpace(bytes.at(value.start)))
            ++value.start;
        while (value.end > value.start && isSpace(bytes.at(value.end - 1)))
            --value.end;
        spans.append(value);
    }
    if (!generalSeen)
        insertBefore = "[General]" + lineEnd;
}

QString ScoreFileText::writtenValue() const
{
    if (spans.isEmpty())
        return QString();
    const Span last = spans.last();
    QString text = QString::fromUtf8(bytes.constData() + last.start, last.end - last.start);
    text.replace(QChar(0), QStringLiteral("\\0"));
    constexpr int longest = 40;
    if (text.size() <= longest)
        return text;
    // Never half a character.
    const int cut = text.at(longest - 1).isHighSurrogate() ? longest - 1 : longest;
    return text.left(cut) + QStringLiteral("…");
}

QByteArray ScoreFileText::withTotal(int total) const
{
    if (state == Reading::Unchecked)
        return QByteArray();
    const QByteArray value = QByteArray::number(total);
    QByteArray edited = bytes;
    if (spans.isEmpty()) {
        edited.insert(insertAt, insertBefore + "YOU_LOVE=" + value + lineEnd);
    } else {
        // From the back, so that the earlier spans stay where they are.
        for (int i = spans.size() - 1; i >= 0; --i)
            edited.replace(spans.at(i).start, spans.at(i).end - spans.at(i).start, value);
    }
    const Settings read = readBySettings(edited);
    int stored = 0;
    if (!read.read || read.status != QSettings::NoError || !toTotal(read.total, stored) ||
        stored != total || read.othersDigest != othersDigest)
        return QByteArray();
    return edited;
}

QByteArray ScoreFileText::fresh(int total)
{
    return QByteArray("[General]") + systemLineEnd + "YOU_LOVE=" + QByteArray::number(total) +
           systemLineEnd;
}
