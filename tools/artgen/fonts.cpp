// SPDX-License-Identifier: MIT
#include "artgen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>

namespace artgen {

namespace {

// Restricts the program's font lookup to the files in the table below, then checks that Qt obeys.
// One function builds a private fontconfig folder and points the FONTCONFIG_FILE environment
// variable at it; the other asks Qt which family it resolves for each entry. The first has to run
// before fontconfig loads its configuration, the second once Qt's font system is up. Both return
// an empty string on success and a message for the user otherwise.
struct ArtFont
{
    const char *family;
    const char *file;
    const char *package;
};

// The lettering of Love.png, then Congratulation.png and the contact sheet's labels.
const ArtFont artFonts[] = {
    {"Z003", "/usr/share/fonts/type1/urw-base35/Z003-MediumItalic.t1", "fonts-urw-base35"},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
};

} // namespace

QString useOnlyTheArtFonts(const QString &configFolder)
{
    const QDir folder(configFolder);
    if (!folder.mkpath(QStringLiteral("fonts")))
        return QStringLiteral("cannot create %1").arg(folder.filePath(QStringLiteral("fonts")));
    for (const ArtFont &font : artFonts) {
        const QString file = QString::fromLatin1(font.file);
        if (!QFileInfo(file).isFile())
            return QStringLiteral("the pictures are drawn with the font \"%1\" from %2, which "
                                  "is missing (Debian: %3)")
                .arg(QLatin1String(font.family), file, QLatin1String(font.package));
        const QString link = folder.filePath(QStringLiteral("fonts/") + QFileInfo(file).fileName());
        // A link left by an earlier run is kept, since creating it again over an existing name
        // would fail.
        if (!QFile::exists(link) && !QFile::link(file, link))
            return QStringLiteral("cannot link %1 to %2").arg(link, file);
    }
    QFile config(folder.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write %1").arg(config.fileName());
    config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                 "<fontconfig>\n  <dir>" +
                 folder.filePath(QStringLiteral("fonts")).toUtf8() + "</dir>\n  <cachedir>" +
                 folder.filePath(QStringLiteral("cache")).toUtf8() +
                 "</cachedir>\n</fontconfig>\n");
    // The text may still sit in the file's buffer, so the flush brings a write error to light
    // before the variable names this file.
    if (!config.flush())
        return QStringLiteral("cannot write %1").arg(config.fileName());
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
    return {};
}

QString checkTheArtFonts()
{
    for (const ArtFont &font : artFonts) {
        const QString family = QString::fromLatin1(font.family);
        // QFont keeps the requested name even when no such font exists; QFontInfo reports the
        // family actually matched, which exposes a substitute.
        const QString found = QFontInfo(QFont(family)).family();
        if (found != family)
            return QStringLiteral("Qt draws \"%1\" with \"%2\" (Debian: %3)")
                .arg(family, found, QLatin1String(font.package));
    }
    return {};
}

} // namespace artgen
