// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_PLUGINDIRECTORY_H
#define PELLMOOR_PLUGINDIRECTORY_H

class QString;

// The directory to add to Qt's plug-in search path for the one the build configured, or an
// empty string when there is none to add.
QString pluginDirectory(const QString &configured);

#endif
