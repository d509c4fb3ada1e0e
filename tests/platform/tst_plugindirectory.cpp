// SPDX-License-Identifier: MIT
// The extra plug-in directory: what the build setting turns into in the program, and which
// directory the program then adds.
#include "plugindirectory.h"

#include <QtTest>

namespace {

// The expected answer on the platform the test runs on.
QString onWindowsElse(const QString &windows, const QString &other)
{
#ifdef Q_OS_WIN
    Q_UNUSED(other)
    return windows;
#else
    Q_UNUSED(windows)
    return other;
#endif
}

} // namespace

class TestPluginDirectory : public QObject
{
    Q_OBJECT

private slots:
    void settingArrives_data();
    void settingArrives();
    void directoryAdded_data();
    void directoryAdded();
};

// Each literal was made by the build from the setting named in the row, the way the game's own
// is; backslashes must arrive as slashes on Windows and untouched elsewhere.
void TestPluginDirectory::settingArrives_data()
{
    QTest::addColumn<QString>("arrived");
    QTest::addColumn<QString>("expected");

    QTest::newRow(R"(Windows: C:\Qt\5.15\plugins)")
        << QString::fromUtf8(CONFIGURED_WINDOWS_TYPED) << QStringLiteral("C:/Qt/5.15/plugins");
    QTest::newRow(R"(Windows: \\build-host\Qt plugins\ü)")
        << QString::fromUtf8(CONFIGURED_SHARE_TYPED)
        << QStringLiteral("//build-host/Qt plugins/\u00fc");
    QTest::newRow(R"(other: /opt/Pellmoor "odd"\name ü)")
        << QString::fromUtf8(CONFIGURED_POSIX_UNUSUAL)
        << QStringLiteral("/opt/Pellmoor \"odd\"\\name \u00fc");
    QTest::newRow("none") << QString::fromUtf8(CONFIGURED_NONE) << QString();
}

void TestPluginDirectory::settingArrives()
{
    QFETCH(QString, arrived);
    QFETCH(QString, expected);

    QCOMPARE(arrived, expected);
}

void TestPluginDirectory::directoryAdded_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("added");

    const QString none;
    const QString posix = QStringLiteral("/usr/lib/x86_64-linux-gnu/qt5/plugins");
    const QString unusual = QStringLiteral("/opt/Pellmoor \"odd\"\\name \u00fc");
    const QString drive = QStringLiteral("C:/Qt/5.15/plugins");
    const QString share = QStringLiteral("//build-host/share/plugins");

    QTest::newRow("none") << none << none;
    QTest::newRow("from the root") << posix << onWindowsElse(none, posix);
    QTest::newRow("from the root, unusual name") << unusual << onWindowsElse(none, unusual);
    QTest::newRow("drive and root") << drive << onWindowsElse(drive, none);
    QTest::newRow("network share") << share << share;
    QTest::newRow("relative") << QStringLiteral("plugins") << none;
    QTest::newRow("relative, dot") << QStringLiteral("./plugins") << none;
    QTest::newRow("relative, parent") << QStringLiteral("../Qt/plugins") << none;
    QTest::newRow("relative, tilde") << QStringLiteral("~/plugins") << none;
    QTest::newRow("drive, no root") << QStringLiteral("C:Qt/plugins") << none;
    QTest::newRow("backslashes left") << QStringLiteral("C:\\Qt\\5.15\\plugins") << none;
    QTest::newRow("resource folder") << QStringLiteral(":/plugins") << none;
}

void TestPluginDirectory::directoryAdded()
{
    QFETCH(QString, configured);
    QFETCH(QString, added);

    QCOMPARE(pluginDirectory(configured), added);
}

QTEST_GUILESS_MAIN(TestPluginDirectory)
#include "tst_plugindirectory.moc"
