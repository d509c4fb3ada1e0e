// SPDX-License-Identifier: MIT
#include "x11opengl.h"

#include <QString>
#include <QtGlobal>

namespace {

constexpr const char *variable = "QT_XCB_GL_INTEGRATION";

} // namespace

bool switchOffX11OpenGl()
{
    if (qEnvironmentVariableIsSet(variable))
        return false;
    qputenv(variable, "none");
    return true;
}

void keepX11OpenGlSwitchForX11Only(bool setHere, const QString &platformName)
{
    // When switchOffX11OpenGl() returned false, the value is the player's and stays on any
    // platform; one set here stays only on "xcb".
    if (setHere && platformName != QLatin1String("xcb"))
        qunsetenv(variable);
}
