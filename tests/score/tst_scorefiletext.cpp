// SPDX-License-Identifier: MIT
// The INI text part of the store, fuzzed: files built from the pieces of the INI grammar, each
// edited to a new total. Either QSettings reads the edit with the new total and every other
// key as it was, or the text is not edited at all (and the store keeps the file aside); an
// edit never touches a byte outside the total's values. The suite runs a short seeded run;
// `tst_scorefiletext --fuzz COUNT SEED` runs a long one (scripts/fuzz-score).
#include "scorefiletext.h"

#include <QDataStream>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>

namespace {

constexpr char bom[] = "\xEF\xBB\xBF";

// Every key with its value streamed, as this build's QSettings reads the bytes (past a byte
// order mark, as UTF-8); empty with `ok` false when the bytes do not read cleanly.
QMap<QString, QByteArray> settingsOf(const QByteArray &bytes, bool &ok)
{
    QMap<QString, QByteArray> values;
    QTemporaryFile copy;
    const QByteArray text = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
    ok = copy.open() && copy.write(text) == text.size() && copy.flush();
    if (!ok)
        return values;
    copy.close();
    QSettings settings(copy.fileName(), QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec("UTF-8");
#endif
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        // QSettings reads no value for an empty key, and the total for "/YOU_LOVE".
        if (key.isEmpty() ||
            (key != "YOU_LOVE" && key.split('/', Qt::SkipEmptyParts) == QStringList{"YOU_LOVE"}))
            continue;
        QByteArray streamed;
        QDataStream stream(&streamed, QIODevice::WriteOnly);
        stream << settings.value(key);
        values.insert(key, streamed);
    }
    ok = settings.status() == QSettings::NoError;
    return values;
}

QByteArray streamedString(const QString &text)
{
    QByteArray streamed;
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    stream << QVariant(text);
    return streamed;
}

// Builds files from the grammar's pieces.
class IniPieces
{
public:
    explicit IniPieces(quint32 seed) : random(seed) {}

    QByteArray file()
    {
        QByteArray text;
        if (chance(8))
            text += bom;
        const int lines = int(random.bounded(12));
        for (int i = 0; i < lines; ++i)
            text += line() + lineEnd();
        if (chance(4))
            text.chop(qMin(text.size(), 1 + int(random.bounded(2))));
        return text;
    }

private:
    bool chance(int oneIn) { return random.bounded(oneIn) == 0; }
    template <int N> QByteArray pick(const char *const (&choices)[N])
    {
        return QByteArray(choices[random.bounded(N)]);
    }

    QByteArray lineEnd()
    {
        static const char *const ends[] = {"\n", "\n", "\r\n", "\r", "\\\n", "\\\r\n"};
        return pick(ends);
    }

    QByteArray blanks()
    {
        static const char *const blanks[] = {"", "", " ", "\t", "  "};
        return pick(blanks);
    }

    QByteArray line()
    {
        switch (random.bounded(10)) {
        case 0: {
            static const char *const sections[] = {"[General]",  "[general]", "[Other]",
                                                   "[%General]", "[]",        "[Gen%65ral]",
                                                   "[General",   "[a\\b]",    "[ General ]"};
            return blanks() + pick(sections) + (chance(4) ? " ; after" : "");
        }
        case 1: {
            static const char *const comments[] = {
                "; a comment", "; D:\\saves\\", ";", "; \"open quote", "; x=1", "#not a comment"};
            return blanks() + pick(comments);
        }
        case 2:
            return blanks();
        default:
            return blanks() + key() + blanks() + "=" + blanks() + value() + tail();
        }
    }

    QByteArray key()
    {
        static const char *const keys[] = {"YOU_LOVE", "YOU_LOVE",  "YOU_LOVE",        "YOU%5FLOVE",
                                           "you_love", "player",    "a%41b",           "x\\y",
                                           "k\"q\"",   "YOU_LOVE%", "%U00e9t\xc3\xa9", "=",
                                           "",         "YOU LOVE"};
        return pick(keys);
    }

    QByteArray value()
    {
        static const char *const values[] = {
            "30",
            "-5",
            "2147483647",
            "99999999999",
            "\"10\"",
            "30.0",
            "3 0",
            "30, 5",
            "\"a,b\"",
            "\"a\nYOU_LOVE=99 ;\"",
            "30\xc2\xa0",
            "\xff\xfe invalid",
            "Caf\xe9",
            "\xe5\xbc\xa0\xe4\xb8\x89 Zo\xc3\xab",
            "\\x5f20 Zo\\xeb",
            "@Variant(\\0\\0\\0\\x6\\x7f\\xf8\\0\\0\\0\\0\\0\\0)",
            "@Invalid()",
            "@ByteArray(abc)",
            "a \\\nb",
            "ends in \\",
            "\"unclosed",
            "x\\;y",
            "",
        };
        QByteArray chosen = pick(values);
        if (chance(10))
            chosen.insert(int(random.bounded(chosen.size() + 1)), '\0');
        return chosen;
    }

    QByteArray tail()
    {
        static const char *const tails[] = {"", "", "", " ; note", ";", " ;\"q", "  "};
        return pick(tails);
    }

    QRandomGenerator random;
};

// Whether `span` of the original holds one value: no line end or ';' outside quotes that a
// backslash does not escape.
bool oneValue(const QByteArray &bytes, const ScoreFileText::Span &span)
{
    bool inQuotes = false;
    for (int i = span.start; i < span.end; ++i) {
        const char c = bytes.at(i);
        if (c == '\\') {
            // The escaped byte, and a line end's second byte with it.
            ++i;
            if (i + 1 < span.end && ((bytes.at(i) == '\r' && bytes.at(i + 1) == '\n') ||
                                     (bytes.at(i) == '\n' && bytes.at(i + 1) == '\r')))
                ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == ';' || c == '\n' || c == '\r')) {
            return false;
        }
    }
    return true;
}

// Whether `edited` is `bytes` with one line for the total added, under a header of its own
// or after a line end of its own where needed.
bool onlyAdded(const QByteArray &bytes, const QByteArray &edited, const QByteArray &line)
{
    for (int at = edited.indexOf(line); at >= 0; at = edited.indexOf(line, at + 1)) {
        for (const QByteArray &end : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
            for (const QByteArray &before : {QByteArray(), end, "[General]" + end}) {
                const int from = at - before.size();
                const QByteArray added = before + line + end;
                if (from >= 0 && edited.mid(from, added.size()) == added &&
                    edited.left(from) + edited.mid(from + added.size()) == bytes)
                    return true;
            }
        }
    }
    return false;
}

struct Findings
{
    int cases = 0;
    int editedInPlace = 0;
    int keptAside = 0;
    // Kept aside although QSettings reads the file cleanly.
    int keptAsideClean = 0;
    QStringList faults;
    QStringList cleanExamples;
};

// One file: what is wrong with its edit, or empty.
QString fault(const QByteArray &bytes, int total)
{
    const ScoreFileText text(bytes);
    bool readOk = false;
    const QMap<QString, QByteArray> before = settingsOf(bytes, readOk);
    if (text.reading() == ScoreFileText::Reading::Total &&
        before.value("YOU_LOVE") != streamedString(QString::number(text.total())) &&
        before.value("YOU_LOVE") != streamedString("+" + QString::number(text.total())))
        return "the total read is not what QSettings reads";
    const QByteArray edited = text.withTotal(total);
    if (edited.isNull())
        return QString();
    QByteArray expected = bytes;
    const QVector<ScoreFileText::Span> spans = text.valueSpans();
    for (int i = spans.size() - 1; i >= 0; --i) {
        if (!oneValue(bytes, spans.at(i)))
            return "an edited span holds more than a value";
        if (i > 0 && spans.at(i - 1).end > spans.at(i).start)
            return "edited spans overlap";
        expected.replace(spans.at(i).start, spans.at(i).end - spans.at(i).start,
                         QByteArray::number(total));
    }
    if (!spans.isEmpty() && edited != expected)
        return "bytes outside the total's values changed";
    if (spans.isEmpty() && !onlyAdded(bytes, edited, "YOU_LOVE=" + QByteArray::number(total)))
        return "a line added for the total changed other bytes";
    bool editedOk = false;
    QMap<QString, QByteArray> after = settingsOf(edited, editedOk);
    if (!editedOk || !readOk)
        return "the edit does not read cleanly";
    if (after.take("YOU_LOVE") != streamedString(QString::number(total)))
        return "the edit does not read as the new total";
    QMap<QString, QByteArray> others = before;
    others.remove("YOU_LOVE");
    if (after != others)
        return "another key changed";
    return QString();
}

Findings fuzz(int count, quint32 seed)
{
    Findings findings;
    IniPieces pieces(seed);
    QRandomGenerator totals(seed ^ 0x5eedu);
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = pieces.file();
        const int total = int(totals.bounded(2000000)) - 1000;
        const QString found = fault(bytes, total);
        ++findings.cases;
        if (!found.isEmpty())
            findings.faults << found + ": \"" + QString::fromLatin1(bytes.toPercentEncoding()) +
                                   '"';
        else if (ScoreFileText(bytes).withTotal(total).isNull()) {
            ++findings.keptAside;
            bool clean = false;
            settingsOf(bytes, clean);
            if (clean) {
                ++findings.keptAsideClean;
                if (findings.cleanExamples.size() < 5)
                    findings.cleanExamples << QString::fromLatin1(bytes.toPercentEncoding());
            }
        } else
            ++findings.editedInPlace;
    }
    return findings;
}

} // namespace

class TestScoreFileText : public QObject
{
    Q_OBJECT

private slots:
    void seededFiles_data();
    void seededFiles();
    void freshFileReadsBack();
};

void TestScoreFileText::seededFiles_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 24") << 24u;
}

void TestScoreFileText::seededFiles()
{
    QFETCH(quint32, seed);
    const Findings findings = fuzz(600, seed);
    qInfo("%d files: %d edited in place, %d kept aside", findings.cases, findings.editedInPlace,
          findings.keptAside);
    QVERIFY2(findings.faults.isEmpty(), qPrintable(findings.faults.mid(0, 5).join('\n')));
    // The run reaches both outcomes.
    QVERIFY(findings.editedInPlace > 0);
    QVERIFY(findings.keptAside > 0);
}

void TestScoreFileText::freshFileReadsBack()
{
    bool ok = false;
    const QMap<QString, QByteArray> values = settingsOf(ScoreFileText::fresh(-7), ok);
    QVERIFY(ok);
    QCOMPARE(values.keys(), QStringList{"YOU_LOVE"});
    QCOMPARE(values.value("YOU_LOVE"), streamedString("-7"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--fuzz") == 0) {
        // QSettings warns about the odd @Variant it meets; the findings are what counts.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        const Findings findings = fuzz(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toUInt());
        std::printf("%d files: %d edited in place, %d kept aside (%d of them read cleanly by "
                    "QSettings), %d faults\n",
                    findings.cases, findings.editedInPlace, findings.keptAside,
                    findings.keptAsideClean, int(findings.faults.size()));
        for (const QString &example : findings.cleanExamples)
            std::printf("kept aside, read cleanly: \"%s\"\n", qPrintable(example));
        const QStringList firstFaults = findings.faults.mid(0, 20);
        for (const QString &found : firstFaults)
            std::printf("%s\n", qPrintable(found));
        return findings.faults.isEmpty() ? 0 : 1;
    }
    TestScoreFileText test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scorefiletext.moc"
