// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_X11OPENGL_H
#define PELLMOOR_X11OPENGL_H

class QString;

// The game paints with Qt's raster engine alone. Qt 5's X11 platform nevertheless loads its
// OpenGL integration, and with it the GPU driver's libraries, at start-up; the documented
// QT_XCB_GL_INTEGRATION=none leaves it out. Nothing but the X11 platform reads the variable.

// Before the application object exists: sets the variable to "none" unless the player set it
// (to anything, empty included). Returns whether it was set here.
bool switchOffX11OpenGl();

// Once the application object exists: a variable set here is taken back again when the
// platform in use is not X11, so it reaches nothing else.
void keepX11OpenGlSwitchForX11Only(bool setHere, const QString &platformName);

#endif
