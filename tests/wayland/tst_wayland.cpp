// SPDX-License-Identifier: MIT
// The game run natively on a Wayland compositor: Weston's headless back end, which needs no
// display, GPU or input device. The compositor's own account of its scene says where it put the
// window, and its screenshot shows what a player would see there.
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "testtime.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {

// Wayland's shared-memory formats are little-endian whatever the host; on a big-endian host
// the client libraries get that wrong (see nativeWindow), which is not the game's to fix.
constexpr bool clientsSwapColours = Q_BYTE_ORDER == Q_BIG_ENDIAN;

constexpr int outputWidth = 1024;
constexpr int outputHeight = 768;
// Generous: a loaded two-core machine starts the compositor and the game slowly.
const int startTimeoutMs = scaledMs(60000);
// The compositor places a window as it maps it; this only covers a slow machine.
const int placeTimeoutMs = scaledMs(20000);

// A process that ends with the test, even when the test itself is killed (by ctest's timeout,
// say): no compositor or game outlives its run.
class ChildProcess : public QProcess
{
public:
    ChildProcess()
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
#endif
};

// The places the compositor gives its output, its panel and one client's top-level window.
struct Scene
{
    QRect output;
    QRect panel;
    QRect window;
};

QRect rectFrom(const QRegularExpressionMatch &match)
{
    const QPoint from(match.captured(1).toInt(), match.captured(2).toInt());
    const QPoint to(match.captured(3).toInt(), match.captured(4).toInt());
    return QRect(from, to - QPoint(1, 1));
}

// Weston's scene-graph dump: a header line per output or view, then its "position: (x, y) ->
// (x2, y2)" line.
Scene parseScene(const QString &dump, qint64 pid)
{
    static const QRegularExpression position(
        QStringLiteral("position: \\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)"));
    Scene scene;
    QString header;
    const QStringList lines = dump.split('\n');
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = position.match(line);
        if (!match.hasMatch()) {
            if (!line.trimmed().isEmpty())
                header = line;
            continue;
        }
        if (header.startsWith("Output 0"))
            scene.output = rectFrom(match);
        else if (header.contains("panel for output"))
            scene.panel = rectFrom(match);
        else if (header.contains("role xdg_toplevel") &&
                 header.contains(QString("PID %1,").arg(pid)))
            scene.window = rectFrom(match);
    }
    return scene;
}

// Each difference a picture could show counts: a pixel differs when a channel is off by more
// than the rounding of two renderings of the same widgets.
double differingShare(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            const int d =
                qMax(qMax(qAbs(qRed(l[x]) - qRed(r[x])), qAbs(qGreen(l[x]) - qGreen(r[x]))),
                     qAbs(qBlue(l[x]) - qBlue(r[x])));
            if (d > 24)
                ++differing;
        }
    }
    return double(differing) / (qint64(left.width()) * left.height());
}

// The other half of the round test, run by the test in a process of its own as a client of the
// compositor: a round's frames on a real Wayland surface, then the Close button. Its exit
// status is the event loop's result; it reports what moved on standard output.
int playRound(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainWindow w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w, startTimeoutMs))
        return 3;
    for (int i = 0; i < 3; ++i)
        MainWindowProbe::start(w);
    const QPoint from(w.emojis.first().x, w.emojis.first().y);
    int frames = 0;
    QObject::connect(w.frameTimer, &QTimer::timeout, &w, [&frames] { ++frames; });
    // A hundred frames at the frame timer's own pace, then Close, as a player would press it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &w, [&] {
        if (frames < 100)
            return;
        closer.stop();
        if (w.emojis.isEmpty())
            return QCoreApplication::exit(4);
        std::printf("%d frames, %d emojis, the first moved from %d,%d to %d,%d\n", frames,
                    int(w.emojis.size()), from.x(), from.y(), w.emojis.first().label->x(),
                    w.emojis.first().label->y());
        std::fflush(stdout);
        w.ui->actionClose->trigger();
    });
    closer.start(50);
    return QApplication::exec();
}

QString pluginsPath()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::PluginsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::PluginsPath);
#endif
}

} // namespace

class TstWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nativeWindow();
    void roundOnCompositor();

private:
    QString tool(const QString &name);
    QProcessEnvironment clientEnvironment() const;
    QProcessEnvironment qtClientEnvironment() const;
    QString runClient(const QString &program, const QStringList &arguments,
                      const QString &folder = QString());
    Scene scene(qint64 pid);
    QImage screenshot();
    static void stop(QProcess &process);

    QTemporaryDir runtime;
    QTemporaryDir work;
    QString socket;
    QString missing;
    ChildProcess compositor;
};

QString TstWayland::tool(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        missing += name + ' ';
    return path;
}

void TstWayland::initTestCase()
{
    if (!QFile::exists(pluginsPath() + "/platforms/libqwayland-generic.so"))
        QSKIP(qPrintable("Qt's Wayland platform plug-in is not installed in " + pluginsPath() +
                         "/platforms (Debian: qtwayland5, or qt6-wayland for Qt 6)"));
    const QString weston = tool("weston");
    tool("weston-debug");
    tool("weston-screenshooter");
    if (!missing.isEmpty())
        QSKIP(qPrintable("Weston is not installed (Debian: weston); missing " + missing));

    QVERIFY(runtime.isValid());
    QVERIFY(work.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
    // Each run its own socket in its own runtime folder, so parallel runs never meet.
    socket = QString("pellmoor-%1").arg(QCoreApplication::applicationPid());

    // A panel at the top makes the work area smaller than the output, so that a maximised
    // window is told from a full-screen one; the plain colours keep the screenshot readable.
    const QString config = work.filePath("weston.ini");
    QFile ini(config);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[core]\nidle-time=0\n"
              "[shell]\npanel-position=top\npanel-color=0xff0000ff\n"
              "background-color=0xff00ff00\nclock-format=none\nlocking=false\n"
              "animation=none\nstartup-animation=none\n");
    ini.close();

    QProcessEnvironment environment = clientEnvironment();
    environment.remove("WAYLAND_DISPLAY");
    compositor.setProcessEnvironment(environment);
    compositor.setWorkingDirectory(work.path());
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    compositor.setStandardOutputFile(work.filePath("weston.log"));
    // The debug extension lets weston-debug and weston-screenshooter see the scene.
    compositor.start(weston, {"--backend=headless-backend.so", "--use-pixman",
                              QString("--width=%1").arg(outputWidth),
                              QString("--height=%1").arg(outputHeight), "--socket=" + socket,
                              "--config=" + config, "--debug", "--idle-time=0"});
    QVERIFY2(compositor.waitForStarted(startTimeoutMs), qPrintable(compositor.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(socket)) ||
                                 compositor.state() == QProcess::NotRunning,
                             startTimeoutMs);
    QVERIFY2(compositor.state() == QProcess::Running, "weston ended at start");
    // The shell's panel comes up in a client of its own, a moment after the socket.
    QTRY_VERIFY_WITH_TIMEOUT(!scene(0).panel.isEmpty(), startTimeoutMs);
}

void TstWayland::cleanupTestCase()
{
    stop(compositor);
}

void TstWayland::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(scaledMs(10000))) {
        process.kill();
        process.waitForFinished(scaledMs(10000));
    }
}

QProcessEnvironment TstWayland::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("WAYLAND_DISPLAY", socket);
    // Nothing may fall back to an X server, nor to the headless platform of the suite.
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    return environment;
}

// For a program of ours: Qt on the compositor's socket.
QProcessEnvironment TstWayland::qtClientEnvironment() const
{
    QProcessEnvironment environment = clientEnvironment();
    environment.insert("QT_QPA_PLATFORM", "wayland");
    // Under the sanitizers, the leaks that Qt's Wayland plug-in leaves at exit are known by the
    // library on their full stack only.
    if (environment.contains("ASAN_OPTIONS"))
        environment.insert("ASAN_OPTIONS",
                           environment.value("ASAN_OPTIONS") + ":fast_unwind_on_malloc=0");
    return environment;
}

QString TstWayland::runClient(const QString &program, const QStringList &arguments,
                              const QString &folder)
{
    ChildProcess client;
    client.setProcessEnvironment(clientEnvironment());
    if (!folder.isEmpty())
        client.setWorkingDirectory(folder);
    client.start(QStandardPaths::findExecutable(program), arguments);
    if (!client.waitForFinished(scaledMs(20000)))
        stop(client);
    return QString::fromLocal8Bit(client.readAllStandardOutput());
}

Scene TstWayland::scene(qint64 pid)
{
    return parseScene(runClient("weston-debug", {"scene-graph"}), pid);
}

QImage TstWayland::screenshot()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return QImage();
    runClient("weston-screenshooter", {}, folder.path());
    const QStringList files = QDir(folder.path()).entryList({"*.png"}, QDir::Files);
    return files.isEmpty() ? QImage() : QImage(folder.filePath(files.first()));
}

// Started as a player's session starts it, the game's window fills the work area beside the
// shell's panel, frameless, keeps running, and a termination closes it with exit status 0.
void TstWayland::nativeWindow()
{
    ChildProcess game;
    game.setProcessEnvironment(qtClientEnvironment());
    game.setWorkingDirectory(work.path());
    game.start(QStringLiteral(PELLMOOR_EXECUTABLE), QStringList());
    QVERIFY2(game.waitForStarted(startTimeoutMs), qPrintable(game.errorString()));
    const qint64 pid = game.processId();

    // Waits for the window with its first picture: the screenshot shows it from then on.
    Scene placed;
    QTRY_VERIFY_WITH_TIMEOUT(!(placed = scene(pid)).window.isEmpty() ||
                                 game.state() == QProcess::NotRunning,
                             startTimeoutMs);
    QVERIFY2(game.state() == QProcess::Running, game.readAllStandardError().constData());

    QCOMPARE(placed.output, QRect(0, 0, outputWidth, outputHeight));
    QVERIFY(!placed.panel.isEmpty());
    QCOMPARE(placed.panel.top(), 0);
    QCOMPARE(placed.panel.width(), outputWidth);
    // Maximised: the whole output but the panel, not full screen over it, nor the form's
    // 882 x 527 floating in the middle.
    const QRect workArea(0, placed.panel.bottom() + 1, outputWidth,
                         outputHeight - placed.panel.height());
    QTRY_COMPARE_WITH_TIMEOUT(scene(pid).window, workArea, placeTimeoutMs);

    // Frameless: what the compositor shows there is the game's own picture, edge to edge,
    // with no title bar or border of a window decoration. The game's own rendering at that
    // size, made here without a compositor, is the reference.
    MainWindow reference;
    reference.frameTimer->stop();
    reference.setWindowState(Qt::WindowNoState);
    reference.resize(workArea.size());
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    const QImage expected = reference.grab().toImage();
    QCOMPARE(expected.size(), workArea.size());
    if (!clientsSwapColours) {
        double share = 1.0;
        QImage shot;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (shot = screenshot(),
             !shot.isNull() && shot.size() == QSize(outputWidth, outputHeight) &&
                 (share = differingShare(shot.copy(workArea), expected)) < 0.01),
            qPrintable(
                QString("%1 of the window's pixels differ from the game's own picture").arg(share)),
            placeTimeoutMs);
    }

    // The game runs its frames for a while and still shows the same window.
    QTest::qWait(1500);
    QCOMPARE(game.state(), QProcess::Running);
    QCOMPARE(scene(pid).window, workArea);

    game.terminate();
    QVERIFY2(game.waitForFinished(startTimeoutMs), "the game did not close");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(game.readAllStandardError()), QString());
    if (clientsSwapColours)
        QSKIP("the window's picture is not compared on a big-endian host: Qt's Wayland plug-in "
              "(QWaylandSharedMemoryFormatHelper) and Weston's own cairo clients hand their "
              "native-endian 32-bit pixels over as WL_SHM_FORMAT_ARGB8888, which the protocol "
              "defines as little-endian, so the compositor shows every client's colours swapped");
}

// The game's frames run on a Wayland surface: emojis move as in any round, and Close ends the
// event loop with 0 there too.
void TstWayland::roundOnCompositor()
{
    ChildProcess round;
    round.setProcessEnvironment(qtClientEnvironment());
    round.setWorkingDirectory(work.path());
    round.start(QCoreApplication::applicationFilePath(), {"--play-round"});
    QVERIFY2(round.waitForStarted(startTimeoutMs), qPrintable(round.errorString()));
    QVERIFY2(round.waitForFinished(startTimeoutMs), "the round did not end");
    const QString report = QString::fromLocal8Bit(round.readAllStandardOutput());
    QCOMPARE(QString::fromLocal8Bit(round.readAllStandardError()), QString());
    QCOMPARE(round.exitStatus(), QProcess::NormalExit);
    QCOMPARE(round.exitCode(), 0);

    static const QRegularExpression line(
        "^(\\d+) frames, (\\d+) emojis, the first moved from (\\d+),(\\d+) to (\\d+),(\\d+)\n$");
    const QRegularExpressionMatch match = line.match(report);
    QVERIFY2(match.hasMatch(), qPrintable(report));
    QVERIFY(match.captured(1).toInt() >= 100);
    QVERIFY(match.captured(2).toInt() >= 3);
    QVERIFY2(match.captured(3) != match.captured(5) || match.captured(4) != match.captured(6),
             qPrintable(report));
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[argc - 1], "--play-round") == 0)
        return playRound(argc - 1, argv);
    QApplication app(argc, argv);
    TstWayland test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_wayland.moc"
