// SPDX-License-Identifier: MIT
#include "plugindirectory.h"

#include <QRegularExpression>
#include <QString>

// Only a directory that does not depend on where the game is started: Qt loads every library
// in its plug-in folders. On Windows that takes a drive with its root or a network share.
QString pluginDirectory(const QString &configured)
{
#ifdef Q_OS_WIN
    static const QRegularExpression absolute(QStringLiteral("^([A-Za-z]:/|//[^/])"));
    const bool fixed = absolute.match(configured).hasMatch();
#else
    const bool fixed = configured.startsWith(QLatin1Char('/'));
#endif
    return fixed ? configured : QString();
}
