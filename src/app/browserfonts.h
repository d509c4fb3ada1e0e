// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_BROWSERFONTS_H
#define PELLMOOR_BROWSERFONTS_H

// A browser page has no fonts for Qt: the browser build brings the Chinese font and the emoji
// font the settings dialog needs, cut down to the letters the forms use. This adds them to the
// application and puts them behind its default font, where Qt looks for a letter it lacks.
// Call it once the application object exists.
void addBrowserFonts();

#endif
