// SPDX-License-Identifier: MIT
// The game window as it stands after construction, its toolbar, the pointer, the frame timer
// and the way the program ends.
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "scorestore.h"
#include "seting_windows.h"
#include "storenotice.h"
#include "testtime.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Pictures are compared as pixmaps hold them, with premultiplied alpha. Converting back to
// straight alpha rounds semi-transparent pixels differently depending on the routines Qt picks
// for the CPU, so the file's own pixels are put through the game's conversion instead.
QImage heldPicture(const QString &path)
{
    return QPixmap::fromImage(QImage(path)).toImage();
}

// An icon's picture at the stored file's own size: any rescaling would show.
QImage iconPicture(const QIcon &icon, const QSize &size)
{
    return icon.pixmap(size).toImage();
}

QStringList objectNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names << action->objectName();
    return names;
}

// Where a widget sits in a grid: x = column, y = row, width and height = the spans.
QRect gridCell(QGridLayout *grid, QWidget *widget)
{
    const int index = grid->indexOf(widget);
    if (index < 0)
        return QRect();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return QRect(column, row, columnSpan, rowSpan);
}

// Collects the toolkit's messages while it lives: a connection that fails to resolve, or a
// slot that the form finds no signal for, is reported only this way.
class MessageCollector
{
public:
    MessageCollector() { previous = qInstallMessageHandler(&MessageCollector::collect); }
    ~MessageCollector() { qInstallMessageHandler(previous); }
    MessageCollector(const MessageCollector &) = delete;
    MessageCollector &operator=(const MessageCollector &) = delete;

    static QStringList &messages()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        messages() << text;
    }
    QtMessageHandler previous;
};

// A working folder of its own for one test, in which the score file is a folder: the store
// cannot keep the total there and the window shows its notice.
class UnwritableStoreFolder
{
public:
    // depth folders with names of the given length lie between the temporary folder and the
    // score file, so that the notice quotes a path far wider than any screen, with no space to
    // wrap at.
    UnwritableStoreFolder(int depth, int nameLength) : previous(QDir::currentPath())
    {
        QString path = dir.path();
        for (int i = 0; i < depth; ++i)
            path += '/' + QString(nameLength, QChar('a' + i % 26));
        entered = dir.isValid() && QDir().mkpath(path + "/MyScore") && QDir::setCurrent(path);
    }
    ~UnwritableStoreFolder() { QDir::setCurrent(previous); }
    UnwritableStoreFolder(const UnwritableStoreFolder &) = delete;
    UnwritableStoreFolder &operator=(const UnwritableStoreFolder &) = delete;

    bool entered = false;

private:
    QTemporaryDir dir;
    QString previous;
};

// Empty when the label shows all of its text inside the window, else what is cut.
QString cutOff(const QWidget &window, const QLabel &label)
{
    const QRect inside = label.contentsRect();
    const QRect needed = label.fontMetrics().boundingRect(
        QRect(0, 0, inside.width(), 1 << 20),
        int(label.alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap,
        label.text());
    const QRect placed(label.mapTo(&window, QPoint(0, 0)), label.size());
    QString cut;
    if (needed.width() > inside.width() || needed.height() > inside.height())
        cut += QString("the text needs %1 x %2 in %3 x %4; ")
                   .arg(needed.width())
                   .arg(needed.height())
                   .arg(inside.width())
                   .arg(inside.height());
    if (label.height() < label.heightForWidth(label.width()))
        cut += QString("height %1 below the %2 its width needs; ")
                   .arg(label.height())
                   .arg(label.heightForWidth(label.width()));
    if (!window.rect().contains(placed))
        cut += QString("placed at %1,%2 %3 x %4 beyond the window; ")
                   .arg(placed.x())
                   .arg(placed.y())
                   .arg(placed.width())
                   .arg(placed.height());
    return cut;
}

// What the headless platform itself prints whatever the program does.
bool isPlatformNotice(const QString &line)
{
    return line.isEmpty() || line == "This plugin does not support propagateSizeHints()";
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void windowAtStartUp();
    void windowWhenShown();
    void emojiPictures();
    void toolbar();
    void actions_data();
    void actions();
    void settingsCopiedFromDialog();
    void frameTimerDrivesFrames();
    void pointerMoveReachesWindow_data();
    void pointerMoveReachesWindow();
    void formOnPlainWindow();
    void storeNoticeKeepsItsHeight_data();
    void storeNoticeKeepsItsHeight();
    void closeEndsEventLoopWithZero();
    void programKeepsRunning_data();
    void programKeepsRunning();
};

void TstMainWindow::cleanup()
{
    pointerX = 0;
    pointerY = 0;
    currentFrameRate = 60;
}

void TstMainWindow::windowAtStartUp()
{
    MessageCollector::messages().clear();
    std::unique_ptr<MainWindow> window;
    {
        const MessageCollector collector;
        window = std::make_unique<MainWindow>();
    }
    QCOMPARE(MessageCollector::messages(), QStringList());
    MainWindow &w = *window;

    QCOMPARE(w.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(w.windowTitle(), QStringLiteral("MainWindow"));
    QVERIFY(w.isWindow());
    // The frameless flag replaces every other hint of the window.
    QCOMPARE(w.windowFlags() & ~Qt::WindowType_Mask, Qt::WindowFlags(Qt::FramelessWindowHint));
    QCOMPARE(w.windowState(), Qt::WindowStates(Qt::WindowMaximized));
    // The form's modality is undone: nothing is there for the main window to be modal to.
    QCOMPARE(w.windowModality(), Qt::NonModal);
    QVERIFY(!w.isModal());
    QCOMPARE(
        w.styleSheet(),
        QStringLiteral("#MainWindow { background-image: url(:/Background/praedestinatio.jpg);}"));
    QVERIFY(w.testAttribute(Qt::WA_Hover));
    QVERIFY(w.testAttribute(Qt::WA_MouseTracking));
    QVERIFY(w.hasMouseTracking());

    QVERIFY(w.ui->widget->isHidden());
    QVERIFY(w.settingsWindow);
    QCOMPARE(w.settingsWindow->parent(), &w);
    QVERIFY(w.settingsWindow->isHidden());
    QVERIFY(w.emojis.isEmpty());
    QVERIFY(!w.auxiliaryLabel);
    QVERIFY(w.scoreStore);

    // The window icon and Start's icon are one icon made from the emoji picture.
    QCOMPARE(w.windowIcon().cacheKey(), w.ui->actionStart->icon().cacheKey());
    QCOMPARE(iconPicture(w.windowIcon(), QSize(960, 959)), heldPicture(":/icon/huaji.png"));

    const QPixmap congratulation = w.ui->Congratulation->pixmap(Qt::ReturnByValue);
    QCOMPARE(congratulation.size(), QSize(5000, 1600));
}

void TstMainWindow::windowWhenShown()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.isMaximized());
    QVERIFY(w.ui->centralWidget->isVisible());
    QVERIFY(w.ui->mainToolBar->isVisible());
    QVERIFY(!w.ui->widget->isVisible());
    QVERIFY(!w.ui->Congratulation->isVisible());
    QVERIFY(!w.settingsWindow->isVisible());
    QVERIFY(w.isEnabled());
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);

    // On X11 the window manager reads modality from the window's state: a modal main window
    // is floated at the form's size, with the settings dialog stuck behind it.
    if (QGuiApplication::platformName() == "xcb") {
        const QString xprop = QStandardPaths::findExecutable("xprop");
        if (xprop.isEmpty())
            QSKIP("xprop (Debian: x11-utils) is needed to read the window's state on X11");
        QProcess state;
        state.start(xprop, {"-id", QString::number(w.winId()), "_NET_WM_STATE"});
        QVERIFY(state.waitForFinished(scaledMs(20000)));
        const QString atoms = QString::fromLatin1(state.readAllStandardOutput());
        QVERIFY2(atoms.contains("_NET_WM_STATE_MAXIMIZED_VERT"), qPrintable(atoms));
        QVERIFY2(!atoms.contains("_NET_WM_STATE_MODAL"), qPrintable(atoms));
    }
}

void TstMainWindow::emojiPictures()
{
    MainWindow w;
    const QImage picture = heldPicture(":/icon/huaji.png");
    QVERIFY(!picture.isNull());
    // Otherwise the two pictures could be swapped unnoticed.
    QVERIFY(picture != picture.mirrored(true, false));
    QCOMPARE(w.spritePlain.toImage(), picture);
    QCOMPARE(w.spriteMirrored.toImage(), picture.mirrored(true, false));
    // One decoded copy of the picture, shared with the Start button's icon.
    const QIcon icon = w.ui->actionStart->icon();
    QCOMPARE(icon.availableSizes(), QList<QSize>{picture.size()});
    QCOMPARE(icon.pixmap(picture.size()).cacheKey(), w.spritePlain.cacheKey());
}

void TstMainWindow::toolbar()
{
    MainWindow w;
    QToolBar *bar = w.ui->mainToolBar;
    QCOMPARE(bar->parent(), &w);
    QCOMPARE(w.toolBarArea(bar), Qt::BottomToolBarArea);
    QVERIFY(bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!bar->isWindow());
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QCOMPARE(bar->iconSize(), QSize(24, 24));
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    const QStringList order{"actionStart", "actionClear",       "actionSet", "actionWindowsSet",
                            "actionClose", "actionNew_Achieve", "actionSkin"};
    QCOMPARE(objectNames(bar->actions()), order);

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(bar->geometry().bottom(), w.rect().bottom());
    QCOMPARE(bar->width(), w.width());
    int previousRight = -1;
    const QList<QAction *> actions = bar->actions();
    for (QAction *action : actions) {
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        QVERIFY2(button, qPrintable(action->objectName()));
        QVERIFY(button->isVisible());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(button->iconSize(), QSize(24, 24));
        QVERIFY2(button->x() > previousRight, qPrintable(action->objectName()));
        previousRight = button->geometry().right();
    }
}

void TstMainWindow::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QSize>("iconSize");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("Start") << "actionStart"
                           << "Start"
                           << "Start"
                           << ":/icon/huaji.png" << QSize(960, 959) << true;
    QTest::newRow("Clear") << "actionClear"
                           << "Clear"
                           << "<html><head/><body><p>Emoji Clear</p></body></html>"
                           << ":/icon/trash_64.png" << QSize(64, 64) << true;
    QTest::newRow("Set") << "actionSet"
                         << "Set"
                         << "Set"
                         << ":/icon/gear_64.png" << QSize(64, 64) << true;
    QTest::newRow("WindowsSet") << "actionWindowsSet"
                                << "WindowsSet"
                                << "Windows Set"
                                << ":/icon/label_64.png" << QSize(64, 64) << true;
    QTest::newRow("Close") << "actionClose"
                           << "Close"
                           << "Close Windows"
                           << ":/icon/delete_64.png" << QSize(64, 64) << true;
    QTest::newRow("New_Achieve") << "actionNew_Achieve"
                                 << "New_Achieve"
                                 << "Auxiliary tool"
                                 << ":/icon/buy_64.png" << QSize(64, 64) << false;
    QTest::newRow("Skin") << "actionSkin"
                          << "Skin"
                          << "Skin"
                          << ":/icon/chain-link.png" << QSize(250, 250) << true;
}

void TstMainWindow::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, icon);
    QFETCH(QSize, iconSize);
    QFETCH(bool, enabled);

    MainWindow w;
    auto *action = w.findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->parent(), &w);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->toolTip(), toolTip);
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->icon().availableSizes(), QList<QSize>{iconSize});
    QCOMPARE(iconPicture(action->icon(), iconSize), heldPicture(icon));

    // What the user sees: the button's tool tip and whether it is greyed out.
    auto *button = qobject_cast<QToolButton *>(w.ui->mainToolBar->widgetForAction(action));
    QVERIFY(button);
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(button->isEnabled(), enabled);
}

void TstMainWindow::settingsCopiedFromDialog()
{
    MainWindow w;
    const Seting_Windows &dialog = *w.settingsWindow;
    QCOMPARE(w.maxNum, 21);
    QCOMPARE(w.maxSpeed, 7);
    QCOMPARE(w.minSpeed, 2);
    QCOMPARE(w.maxSize, 150);
    QCOMPARE(w.framePeriod, 16);
    QCOMPARE(w.maxNum, dialog.maxNum);
    QCOMPARE(w.maxSpeed, dialog.maxSpeed);
    QCOMPARE(w.minSpeed, dialog.minSpeed);
    QCOMPARE(w.maxSize, dialog.maxSize);
    QCOMPARE(w.framePeriod, dialog.framePeriod);
    // Only a confirmed settings change sets the frame rate the motion assumes.
    QCOMPARE(currentFrameRate, 60);
}

void TstMainWindow::frameTimerDrivesFrames()
{
    MainWindow w;
    QVERIFY(w.frameTimer);
    QCOMPARE(w.frameTimer->parent(), &w);
    QVERIFY(w.frameTimer->isActive());
    QVERIFY(!w.frameTimer->isSingleShot());
    QCOMPARE(w.frameTimer->interval(), 16);

    // A frame moves the auxiliary picture onto the pointer even with no emoji on screen, so
    // the picture shows that frames arrive from the timer alone.
    MainWindowProbe::newAchieve(w);
    QVERIFY(w.auxiliaryLabel);
    pointerX = 300;
    pointerY = 200;
    QTRY_COMPARE(w.auxiliaryLabel->geometry(), QRect(240, 140, 120, 120));
    QVERIFY(w.emojis.isEmpty());
}

void TstMainWindow::pointerMoveReachesWindow_data()
{
    QTest::addColumn<bool>("overCentralWidget");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("over the play area") << true << QPoint(123, 45);
    QTest::newRow("over the play area, far corner") << true << QPoint(700, 400);
    QTest::newRow("on the window itself") << false << QPoint(31, 17);
}

void TstMainWindow::pointerMoveReachesWindow()
{
    QFETCH(bool, overCentralWidget);
    QFETCH(QPoint, position);

    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget *target = overCentralWidget ? w.ui->centralWidget : static_cast<QWidget *>(&w);
    const QPoint inWindow = target->mapTo(&w, position);

    // A move with no button pressed, delivered the way the toolkit delivers it: to the
    // widget under the pointer, passed on to the window.
    QMouseEvent move(QEvent::MouseMove, position, target->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QCOMPARE(pointerX, inWindow.x());
    QCOMPARE(pointerY, inWindow.y());

    const QPoint next = position + QPoint(5, 3);
    QTest::mouseMove(target, next);
    const QPoint nextInWindow = target->mapTo(&w, next);
    QTRY_COMPARE(QPoint(pointerX, pointerY), nextInWindow);
}

void TstMainWindow::formOnPlainWindow()
{
    QMainWindow window;
    window.setObjectName("Other");
    Ui::MainWindow form;
    form.setupUi(&window);
    QCOMPARE(window.objectName(), QStringLiteral("Other"));

    // What the form alone gives a window; the game window overrides some of it.
    QCOMPARE(window.windowModality(), Qt::WindowModal);
    QCOMPARE(window.size(), QSize(882, 527));
    QVERIFY(!window.hasMouseTracking());
    QCOMPARE(window.styleSheet().size(), 114);
    QVERIFY(window.styleSheet().startsWith("/*"));
    QVERIFY(window.styleSheet().endsWith("*/"));
    QVERIFY(window.isAnimated());
    QCOMPARE(window.dockOptions(), QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    QCOMPARE(window.centralWidget(), form.centralWidget);
    QVERIFY(form.centralWidget->hasMouseTracking());
    QCOMPARE(gridCell(form.gridLayout, form.widget), QRect(0, 2, 1, 1));
    QCOMPARE(gridCell(form.gridLayout_2, form.Congratulation), QRect(2, 2, 1, 1));
    QVERIFY(form.Congratulation->hasScaledContents());
    QCOMPARE(form.Congratulation->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(form.Congratulation->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(form.Congratulation->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
    QVERIFY(form.Congratulation->text().isEmpty());
    QCOMPARE(form.mainToolBar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void TstMainWindow::storeNoticeKeepsItsHeight_data()
{
    QTest::addColumn<int>("roundCount");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("nameLength");

    // A total above 90 after the round shows the Love picture instead, at 666 x 500.
    QTest::newRow("congratulation") << 21 << 0 << 0;
    QTest::newRow("Love picture") << 100 << 0 << 0;
    QTest::newRow("congratulation, path of 40 short folders") << 21 << 40 << 12;
    // Each folder name alone is wider than the notice.
    QTest::newRow("congratulation, path of 3 long folders") << 21 << 3 << 200;
}

// The notice first appears at a round end whose save failed, just as the congratulation or
// the Love picture takes the middle of the window: it keeps the height its text needs.
void TstMainWindow::storeNoticeKeepsItsHeight()
{
    QFETCH(int, roundCount);
    QFETCH(int, depth);
    QFETCH(int, nameLength);

    UnwritableStoreFolder folder(depth, nameLength);
    QVERIFY(folder.entered);
    MainWindow w;
    w.frameTimer->stop();
    w.settingsWindow->maxNum = roundCount;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(MainWindowProbe::storeNotice(w));
    QLabel &notice = *MainWindowProbe::storeNotice(w);
    QTRY_VERIFY(notice.isVisible());
    QVERIFY(notice.text().contains("MyScore"));
    // A path wider than a line is shortened in its middle where it is shown, and kept in full
    // for standard error.
    const QString path = QDir::toNativeSeparators(w.scoreStore->filePath());
    QVERIFY2(MainWindowProbe::storeNotice(w)->fullText().contains(path),
             qPrintable(MainWindowProbe::storeNotice(w)->fullText()));
    QCOMPARE(notice.text().contains(path), depth == 0);
    QCOMPARE(notice.text().contains(QChar(0x2026)), depth > 0);
    QCoreApplication::processEvents();
    const int alone = notice.height();
    QVERIFY2(cutOff(w, notice).isEmpty(), qPrintable(cutOff(w, notice)));

    bool pictureShown = false;
    int during = -1;
    QString cutDuring = "not seen";
    QTimer::singleShot(300, &w, [&] {
        pictureShown = w.ui->widget->isVisible();
        during = notice.height();
        cutDuring = cutOff(w, notice);
    });
    w.maxNum = MainWindow::maximumReached;
    MainWindowProbe::tick(w);

    QVERIFY(pictureShown);
    QVERIFY(notice.isVisible());
    QCOMPARE(during, alone);
    QVERIFY2(cutDuring.isEmpty(), qPrintable(cutDuring));
}

void TstMainWindow::closeEndsEventLoopWithZero()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Close goes through the toolbar action, as the user would choose it.
    QTimer::singleShot(0, w.ui->actionClose, &QAction::trigger);
    // Should closing not end the loop, end it with a result that tells.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!w.isVisible());
}

void TstMainWindow::programKeepsRunning_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("arguments of no meaning") << QStringList{"--level", "7", "extra"};
}

// The program cannot be closed from outside in a headless run, so its exit code is covered
// in-process above; here it has to come up and stay up quietly.
void TstMainWindow::programKeepsRunning()
{
    QFETCH(QStringList, arguments);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", dir.path());
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(PELLMOOR_EXECUTABLE), arguments);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const bool ended = program.waitForFinished(1000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(!ended, qPrintable("ended by itself with " + QString::number(program.exitCode())));
    // Windows writes its standard error in text mode, with \r\n line ends.
    QStringList errors = QString::fromLocal8Bit(program.readAllStandardError())
                             .split(QRegularExpression(QStringLiteral("\r?\n")));
    errors.erase(std::remove_if(errors.begin(), errors.end(), isPlatformNotice), errors.end());
    QCOMPARE(errors, QStringList());
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), QString());
    // Starting writes no score file. A kill that lands while the first read holds the score's
    // lock, as it can when a loaded machine starts the game slowly under Wine, leaves its file
    // behind; that the store takes it over is the store tests' to check.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.removeAll(QStringLiteral("MyScore.lock"));
    QCOMPARE(left.join(' '), QString());
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
