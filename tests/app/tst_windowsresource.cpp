// SPDX-License-Identifier: MIT
// The Windows executable's native resources: the script is compiled with the MinGW resource
// compiler and the compiled file is read back, so its icon and version block can be checked
// on any build host. Built for Windows, the test reads the game's own executable instead.
#include "testtime.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

constexpr int iconType = 3;
constexpr int iconGroupType = 14;
constexpr int versionType = 16;
// A language identifier holds the sublanguage above bit 10 and the primary language below it: (1
// << 10) | 9 is 0x0409.
constexpr int englishUs = 0x0409;

// One entry of a compiled resource file: type and name are an ordinal (int) or a string.
struct NativeResource
{
    QVariant type;
    QVariant name;
    int language = 0;
    QByteArray data;
};

// Rounds up to the next multiple of four and leaves a multiple as it is: 30 becomes 32, 32 stays
// 32. Both walkers below need it, as resource data is padded to 32-bit boundaries.
int align4(int offset)
{
    return (offset + 3) & ~3;
}

quint16 u16(const QByteArray &bytes, int at)
{
    // A read outside the data gives 0 instead of failing, so the walkers can read a size first and
    // judge it afterwards; readVersionNode() then rejects the 0 as too short a length.
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray &bytes, int at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// A zero-terminated UTF-16 text starting at `at`; `at` ends after the terminator.
QString readText(const QByteArray &bytes, int &at)
{
    QString text;
    // Ends at the terminator or, in cut-off data, where fewer than two bytes are left; the text
    // read so far is returned either way. `at` moves before the unit is tested, which is what puts
    // it past the terminator.
    while (at + 2 <= bytes.size()) {
        const quint16 unit = u16(bytes, at);
        at += 2;
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

#ifdef Q_OS_WIN
// Windows passes an ordinal in the pointer itself, so the pointer may be read as text only after
// IS_INTRESOURCE has ruled that out. A "pointer" of 14 becomes the int 14.
QVariant resourceId(LPCWSTR value)
{
    return IS_INTRESOURCE(value) ? QVariant(int(reinterpret_cast<quintptr>(value)))
                                 : QVariant(QString::fromWCharArray(value));
}

// The innermost of three nested callbacks, called for each language of each named resource.
// `found` carries the address of the result vector through the system calls. An entry whose data
// can't be loaded is still appended, with empty data, so the count stays right.
BOOL CALLBACK collectLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                              LONG_PTR found)
{
    NativeResource resource;
    resource.type = resourceId(type);
    resource.name = resourceId(name);
    resource.language = language;
    const HRSRC info = FindResourceExW(module, type, name, language);
    const HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    // Copies the bytes out of the mapped module, which initTestCase() frees before the tests look
    // at them.
    if (loaded)
        resource.data = QByteArray(static_cast<const char *>(LockResource(loaded)),
                                   int(SizeofResource(module, info)));
    reinterpret_cast<QVector<NativeResource> *>(found)->append(resource);
    return TRUE;
}

// Hands `found` on unchanged and returns the inner result, so an enumeration that fails for one
// name also stops the one around it.
BOOL CALLBACK collectName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR found)
{
    return EnumResourceLanguagesW(module, type, name, collectLanguage, found);
}

BOOL CALLBACK collectType(HMODULE module, LPWSTR type, LONG_PTR found)
{
    return EnumResourceNamesW(module, type, collectName, found);
}
#else
// Reads a type or name field and leaves `at` behind it, so the two can be read one after the
// other. The unit 0xFFFF announces an ordinal: the bytes FF FF 10 00 give 16 and move `at` by 4.
// Anything else is the first letter of a text.
QVariant readId(const QByteArray &bytes, int &at)
{
    if (u16(bytes, at) == 0xFFFF) {
        const int ordinal = u16(bytes, at + 2);
        at += 4;
        return ordinal;
    }
    return readText(bytes, at);
}

// Entries follow one another, each a header and its data, padded to four bytes. They come back in
// file order.
QVector<NativeResource> readResourceFile(const QByteArray &bytes)
{
    QVector<NativeResource> resources;
    int at = 0;
    // 32 bytes is the smallest header: two sizes (8), type and name as ordinals (4 each) and 16
    // bytes of fixed fields.
    while (at + 32 <= bytes.size()) {
        const int dataSize = int(u32(bytes, at));
        const int headerSize = int(u32(bytes, at + 4));
        // An entry with too short a header or with data running past the end stops the walk; the
        // entries before it are kept.
        if (headerSize < 32 || at + headerSize + dataSize > bytes.size())
            break;
        NativeResource resource;
        int field = at + 8;
        resource.type = readId(bytes, field);
        resource.name = readId(bytes, field);
        // The fixed fields start on a four-byte boundary, which a text name may miss. In an entry
        // at 0 with an ordinal type, the name PELLMOOR takes 18 bytes from 12 to 30, so the fields
        // begin at 32.
        field = align4(field);
        // After the names: data version (4), memory flags (2), language (2), ...
        resource.language = u16(bytes, field + 6);
        resource.data = bytes.mid(at + headerSize, dataSize);
        // The file starts with an empty entry that only marks the format.
        if (resource.type != QVariant(0))
            resources.append(resource);
        // The padding after the data isn't part of dataSize: a 32-byte header with 5 bytes of data
        // ends at 37, and the next entry starts at 40.
        at = align4(at + headerSize + dataSize);
    }
    return resources;
}

// Compiles a one-line script with a named resource: a windres that writes UTF-16 in the
// host's byte order gives the name with every unit's bytes swapped on a big-endian host.
bool windresSwapsUtf16(const QString &windres, const QStringList &arguments, const QString &folder)
{
    const QString name = QStringLiteral("PELLMOOR");
    QFile script(folder + "/probe.rc");
    // Every failure in this probe answers false. The caller then goes on to compile the real
    // script, and a broken windres shows up in compiles() instead of as a skip.
    if (!script.open(QIODevice::WriteOnly) || script.write(name.toLatin1() + " RCDATA { 1 }\n") < 0)
        return false;
    // Closing flushes the buffered text to disk, where windres has to find it.
    script.close();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(windres, QStringList(arguments) << "-i" << script.fileName() << "-O"
                                                  << "res"
                                                  << "-o" << folder + "/probe.res");
    if (!process.waitForFinished(scaledMs(60000)) || process.exitCode() != 0)
        return false;
    QFile compiled(folder + "/probe.res");
    if (!compiled.open(QIODevice::ReadOnly))
        return false;
    QString swapped;
    // 'P' is 0x0050 and becomes 0x5000. This is the name readResourceFile() returns when the units
    // were written in the opposite byte order, since it reads them as little-endian on any host.
    for (const QChar c : name)
        swapped.append(QChar(qbswap(c.unicode())));
    const QVector<NativeResource> resources = readResourceFile(compiled.readAll());
    for (const NativeResource &resource : resources) {
        if (resource.name == QVariant(swapped))
            return true;
    }
    return false;
}
#endif

// Walks one node of a version block and its children, recording every node's value under
// its path of keys ("VS_VERSION_INFO/StringFileInfo/040904b0/ProductName").
int readVersionNode(const QByteArray &block, int at, const QString &parent,
                    QMap<QString, QByteArray> &values)
{
    // A node starts with three 16-bit words: its length including its children, the length of its
    // value, and 1 for text or 0 for binary. Key, padding, value, padding and children follow.
    const int length = u16(block, at);
    const int valueLength = u16(block, at + 2);
    const bool text = u16(block, at + 4) == 1;
    const int end = at + length;
    // Three words need 6 bytes, so a shorter length is broken. Returning the block's size ends the
    // loops of all enclosing nodes; returning `at` for a zero length would make them read the same
    // node for ever.
    if (length < 6 || end > block.size())
        return block.size();
    int field = at + 6;
    const QString key = readText(block, field);
    const QString path = parent.isEmpty() ? key : parent + '/' + key;
    field = align4(field);
    const int valueBytes = text ? valueLength * 2 : valueLength;
    // Nodes that only group others are recorded too, which translation() uses to list the string
    // tables. Of two nodes with the same path the later one is kept.
    values.insert(path, block.mid(field, qMin(valueBytes, end - field)));
    field = align4(field + valueBytes);
    // Each call returns the end of one child, and aligning that gives the start of the next. A
    // node without children has `field` at or past `end` already.
    while (field < end)
        field = align4(readVersionNode(block, field, path, values));
    return end;
}

QString textValue(const QByteArray &value)
{
    int at = 0;
    return readText(value, at);
}

} // namespace

// initTestCase() fills the three data members before the tests run, and the tests only read them.
// When it skips or fails, QtTest runs none of the others.
class TstWindowsResource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void compiles();
    void allInUsEnglish();
    void iconGroup();
    void fixedVersion();
    void versionStrings_data();
    void versionStrings();
    void translation();

private:
    const NativeResource *find(int type) const;
    QMap<QString, QByteArray> versionValues() const;

    // Stays -1, and so fails compiles(), until a resource compiler has finished normally or the
    // Windows program has been read.
    int exitCode = -1;
    QString errors;
    QVector<NativeResource> resources;
};

#ifdef Q_OS_WIN
// On Windows the program itself is read: the system's own resource calls list what the
// executable carries, so the check covers the program as built, not only the script.
void TstWindowsResource::initTestCase()
{
    const QString program = QStringLiteral(PELLMOOR_EXECUTABLE);
    // Loaded as a data file, the program is only mapped for its resources; none of its code runs.
    // The UTF-16 cast fits because wchar_t has 16 bits on Windows.
    const HMODULE module =
        LoadLibraryExW(reinterpret_cast<LPCWSTR>(program.utf16()), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY2(module, qPrintable(program + ": " + QString::number(GetLastError())));
    // Goes from types through names to languages; collectLanguage() appends to the member vector.
    EnumResourceTypesW(module, collectType, reinterpret_cast<LONG_PTR>(&resources));
    FreeLibrary(module);
    // No compiler ran, so success is set by hand and `errors` stays empty; of compiles(), the
    // count is then the real check.
    exitCode = 0;
}
#else
void TstWindowsResource::initTestCase()
{
    const QString windres = QStandardPaths::findExecutable("x86_64-w64-mingw32-windres");
    if (windres.isEmpty())
        QSKIP("x86_64-w64-mingw32-windres not found (Debian: binutils-mingw-w64-x86-64)");

    // Holds only the preprocessor choice at first, so that the probe and the real script are
    // compiled in the same way.
    QStringList arguments;
    // windres preprocesses with the MinGW compiler by default; without it the host's C
    // preprocessor serves, as the script needs no Windows header.
    if (QStandardPaths::findExecutable("x86_64-w64-mingw32-gcc").isEmpty()) {
        const QString cpp = QStandardPaths::findExecutable("cpp");
        if (cpp.isEmpty())
            QSKIP("no C preprocessor for windres (x86_64-w64-mingw32-gcc or cpp)");
        // Resource compilers define RC_INVOKED themselves; a plain C preprocessor has to be told.
        arguments << "--preprocessor=" + cpp << "--preprocessor-arg=-DRC_INVOKED";
    }

    QTemporaryDir out;
    QVERIFY(out.isValid());
    if (windresSwapsUtf16(windres, arguments, out.path()))
        QSKIP("this host's windres writes resource texts as big-endian UTF-16 (binutils on a "
              "big-endian host): the resource compiler is wrong here, not the script");
    const QString resourceDir = QStringLiteral(PELLMOOR_RESOURCE_DIR);
    const QString compiled = out.filePath("pellmoor.res");
    // The "res" format is needed because readResourceFile() understands that one and not an object
    // file.
    arguments << "-I" << resourceDir << "-i" << resourceDir + "/pellmoor.rc"
              << "-O"
              << "res"
              << "-o" << compiled;
    QProcess process;
    process.setWorkingDirectory(out.path());
    process.start(windres, arguments);
    // False after a failed start as well as after a timeout; errorString() tells which.
    QVERIFY2(process.waitForFinished(scaledMs(60000)), qPrintable(process.errorString()));
    // The exit code means nothing after a crash, so a crash is recorded as -1.
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    errors = QString::fromLocal8Bit(process.readAllStandardError());

    // Has to be read before this function returns, when `out` deletes the folder. If there is no
    // file, `resources` stays empty and the count in compiles() fails.
    QFile file(compiled);
    if (file.open(QIODevice::ReadOnly))
        resources = readResourceFile(file.readAll());
}
#endif

// Gives the first entry of the type, or null. The pointer leads into `resources` and holds as long
// as that vector isn't changed.
const NativeResource *TstWindowsResource::find(int type) const
{
    for (const NativeResource &resource : resources) {
        if (resource.type == QVariant(type))
            return &resource;
    }
    return nullptr;
}

// Parses the block anew on each call. Without a version resource the map is empty, so the tests
// fail on a missing value and don't follow a null pointer.
QMap<QString, QByteArray> TstWindowsResource::versionValues() const
{
    QMap<QString, QByteArray> values;
    if (const NativeResource *version = find(versionType))
        readVersionNode(version->data, 0, QString(), values);
    return values;
}

void TstWindowsResource::compiles()
{
    QVERIFY2(exitCode == 0, qPrintable(errors));
    // Standard error must be empty too, so a mere warning from the compiler fails the test.
    QCOMPARE(errors, QString());
    // One icon image, one icon group and one version block.
    QCOMPARE(resources.size(), 3);
}

void TstWindowsResource::allInUsEnglish()
{
    // Without this the loop would pass on an empty list.
    QVERIFY(!resources.isEmpty());
    for (const NativeResource &resource : qAsConst(resources))
        QCOMPARE(resource.language, englishUs);
}

void TstWindowsResource::iconGroup()
{
    const NativeResource *group = find(iconGroupType);
    QVERIFY(group);
    QCOMPARE(group->name, QVariant(QStringLiteral("IDI_ICON1")));
    const QByteArray &dir = group->data;
    // Header: reserved, type 1 (icon), count; then one 14-byte entry per image.
    QCOMPARE(dir.size(), 6 + 14);
    QCOMPARE(u16(dir, 0), quint16(0));
    QCOMPARE(u16(dir, 2), quint16(1));
    QCOMPARE(u16(dir, 4), quint16(1));
    // In the entry, width is at 6, height at 7, planes at 10, bit depth at 12, data size at 14 and
    // the image's ordinal at 18. The size check above keeps at() within range.
    QCOMPARE(quint8(dir.at(6)), quint8(128));
    QCOMPARE(quint8(dir.at(7)), quint8(128));
    QCOMPARE(u16(dir, 10), quint16(1));
    QCOMPARE(u16(dir, 12), quint16(32));
    // 40 bytes of header, 128 * 128 * 4 = 65536 of colour and 128 * 16 = 2048 of mask.
    QCOMPARE(u32(dir, 14), quint32(67624));

    const NativeResource *image = find(iconType);
    QVERIFY(image);
    // The group refers to its image by the ordinal in its last two bytes, where an .ico file has a
    // four-byte offset.
    QCOMPARE(image->name, QVariant(int(u16(dir, 18))));
    QCOMPARE(image->data.size(), 67624);
    // A device-independent bitmap: 40-byte header, 128 wide, twice 128 high (colour and
    // mask), one plane, 32 bits per pixel.
    QCOMPARE(u32(image->data, 0), quint32(40));
    QCOMPARE(u32(image->data, 4), quint32(128));
    QCOMPARE(u32(image->data, 8), quint32(256));
    QCOMPARE(u16(image->data, 12), quint16(1));
    QCOMPARE(u16(image->data, 14), quint16(32));

    // The same picture as the bundle's icon file.
    QFile ico(":/icon/bitbug_favicon.ico");
    QVERIFY(ico.open(QIODevice::ReadOnly));
    const QByteArray icoBytes = ico.readAll();
    QCOMPARE(u16(icoBytes, 4), quint16(1));
    // The entry follows the 6-byte header, with the size 8 and the offset 12 bytes into it, so
    // they are read at 14 and 18.
    const int size = int(u32(icoBytes, 6 + 8));
    const int offset = int(u32(icoBytes, 6 + 12));
    QCOMPARE(icoBytes.mid(offset, size), image->data);
}

void TstWindowsResource::fixedVersion()
{
    const NativeResource *version = find(versionType);
    QVERIFY(version);
    // Windows looks for the version block under ordinal 1; VS_VERSION_INFO is the key inside the
    // block.
    QCOMPARE(version->name, QVariant(1));
    const QByteArray fixed = versionValues().value("VS_VERSION_INFO");
    // 13 fields of 4 bytes. Checked first because u32() gives 0 past the end, which would pass for
    // the fields expected to be 0.
    QCOMPARE(fixed.size(), 52);
    const quint32 expected[] = {
        0xFEEF04BD,    // signature
        0x00010000,    // structure version
        0,          0, // file version
        0,          0, // product version
        0x3f,          // flags mask
        0,             // flags
        0x00040004,    // NT, 32-bit Windows
        1,             // application
        0,             // no subtype
        0,          0, // date
    };
    // Field i lies at byte 4 * i: the operating system, field 8, is read at 32.
    for (int i = 0; i < 13; ++i)
        QCOMPARE(u32(fixed, 4 * i), expected[i]);
}

void TstWindowsResource::versionStrings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const struct
    {
        const char *key;
        const char *value;
    } entries[] = {
        {"CompanyName", ""},
        {"FileDescription", ""},
        {"FileVersion", "0.0.0.0"},
        {"LegalCopyright", ""},
        {"OriginalFilename", "Pellmoor.exe"},
        {"ProductName", "Pellmoor"},
        {"ProductVersion", "0.0.0.0"},
    };
    for (const auto &entry : entries)
        QTest::newRow(entry.key) << entry.key << entry.value;
}

void TstWindowsResource::versionStrings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QString path = "VS_VERSION_INFO/StringFileInfo/040904b0/" + key;
    const QMap<QString, QByteArray> values = versionValues();
    // value() returns an empty array for an unknown path, so a missing key has to be caught before
    // the comparison.
    QVERIFY2(values.contains(path), qPrintable(path));
    QCOMPARE(textValue(values.value(path)), value);
}

void TstWindowsResource::translation()
{
    const QMap<QString, QByteArray> values = versionValues();
    QStringList tables;
    // A string table has exactly three parts in its path; the strings inside it have four and are
    // passed over.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QStringList parts = it.key().split('/');
        if (parts.size() == 3 && parts.at(1) == "StringFileInfo")
            tables << parts.at(2);
    }
    QCOMPARE(tables, QStringList{"040904b0"});
    const QByteArray translation = values.value("VS_VERSION_INFO/VarFileInfo/Translation");
    // Four bytes are a single pair of language and code page; a second pair would make eight.
    QCOMPARE(translation.size(), 4);
    QCOMPARE(u16(translation, 0), quint16(englishUs));
    // The pair must name the table above: 0x0409 and 1200, which is 0x04b0, together give
    // 040904b0.
    QCOMPARE(u16(translation, 2), quint16(1200));
}

QTEST_GUILESS_MAIN(TstWindowsResource)
#include "tst_windowsresource.moc"
