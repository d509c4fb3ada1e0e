// SPDX-License-Identifier: MIT
// The qt.conf compiled into the Windows program: Qt's prefix and plug-in folder are the
// program's own folder, and that is the only folder searched for plug-ins. Without it a
// relocatable Qt takes the folder above the program as its prefix and loads plug-ins from
// there, a folder that for an unpacked zip anyone may be able to write.
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTest>

class TstQtConf : public QObject
{
    Q_OBJECT

private slots:
    void compiledIn();
    void pathsAreTheProgramsFolder_data();
    void pathsAreTheProgramsFolder();
    void onlyThatFolderIsSearched();
};

void TstQtConf::compiledIn()
{
    QVERIFY(QFile::exists(":/qt/etc/qt.conf"));
}

void TstQtConf::pathsAreTheProgramsFolder_data()
{
    QTest::addColumn<int>("location");
    QTest::newRow("prefix") << int(QLibraryInfo::PrefixPath);
    QTest::newRow("plug-ins") << int(QLibraryInfo::PluginsPath);
}

void TstQtConf::pathsAreTheProgramsFolder()
{
    QFETCH(int, location);
    const QString path = QLibraryInfo::location(QLibraryInfo::LibraryLocation(location));
    QCOMPARE(QDir(path).canonicalPath(),
             QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

void TstQtConf::onlyThatFolderIsSearched()
{
    QVERIFY(qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH"));
    QStringList searched;
    for (const QString &path : QCoreApplication::libraryPaths())
        searched << QDir(path).canonicalPath();
    searched.removeDuplicates();
    QCOMPARE(searched, QStringList{QDir(QCoreApplication::applicationDirPath()).canonicalPath()});
}

QTEST_GUILESS_MAIN(TstQtConf)
#include "tst_qtconf.moc"
