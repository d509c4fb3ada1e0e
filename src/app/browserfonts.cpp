// SPDX-License-Identifier: MIT
#include "browserfonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

void addBrowserFonts()
{
    QStringList families;
    for (const char *file : {":/fonts/chinese.ttf", ":/fonts/emoji.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    // Substitutes of a family are the fallbacks Qt tries, in order, for a letter it lacks.
    QFont::insertSubstitutions(QGuiApplication::font().family(), families);
}
