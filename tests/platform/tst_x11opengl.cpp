// SPDX-License-Identifier: MIT
// The start-up's switch that leaves Qt's X11 OpenGL integration out: set only where the player
// set nothing, and kept only for the X11 platform.
#include "x11opengl.h"

#include <QtTest>

namespace {

constexpr const char *variable = "QT_XCB_GL_INTEGRATION";

// The variable as the player left it: a null value stands for "not set".
void setPlayersValue(const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(variable);
    else
        qputenv(variable, value);
}

} // namespace

class TstX11OpenGl : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void startUp_data();
    void startUp();
};

void TstX11OpenGl::cleanup()
{
    qunsetenv(variable);
}

void TstX11OpenGl::startUp_data()
{
    QTest::addColumn<QByteArray>("playersValue");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("setHere");
    QTest::addColumn<QByteArray>("afterStartUp");

    const QByteArray notSet;
    QTest::newRow("X11, nothing set: switched off")
        << notSet << "xcb" << true << QByteArray("none");
    QTest::newRow("Wayland, nothing set: taken back") << notSet << "wayland" << true << notSet;
    QTest::newRow("offscreen, nothing set: taken back") << notSet << "offscreen" << true << notSet;
    QTest::newRow("X11, the player's GLX kept")
        << QByteArray("xcb_glx") << "xcb" << false << QByteArray("xcb_glx");
    QTest::newRow("X11, the player's EGL kept")
        << QByteArray("xcb_egl") << "xcb" << false << QByteArray("xcb_egl");
    QTest::newRow("X11, set empty by the player: kept")
        << QByteArray("") << "xcb" << false << QByteArray("");
    QTest::newRow("Wayland, the player's value kept")
        << QByteArray("xcb_glx") << "wayland" << false << QByteArray("xcb_glx");
}

void TstX11OpenGl::startUp()
{
    QFETCH(QByteArray, playersValue);
    QFETCH(QString, platform);
    QFETCH(bool, setHere);
    QFETCH(QByteArray, afterStartUp);

#ifdef Q_OS_WIN
    if (playersValue.isEmpty() && !playersValue.isNull())
        QSKIP("Windows keeps no empty environment variable: setting one empty removes it");
#endif
    setPlayersValue(playersValue);
    const bool set = switchOffX11OpenGl();
    QCOMPARE(set, setHere);
    // What the platform finds while the application object is made.
    QCOMPARE(qgetenv(variable), playersValue.isNull() ? QByteArray("none") : playersValue);
    keepX11OpenGlSwitchForX11Only(set, platform);
    QCOMPARE(qEnvironmentVariableIsSet(variable), !afterStartUp.isNull());
    QCOMPARE(qgetenv(variable), afterStartUp);
}

QTEST_APPLESS_MAIN(TstX11OpenGl)
#include "tst_x11opengl.moc"
