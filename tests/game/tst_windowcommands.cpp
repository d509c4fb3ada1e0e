// SPDX-License-Identifier: MIT
// The commands that change the window's look: Skin, WindowsSet, New_Achieve and Close.
#include "backgrounddecoder.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "testtime.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

QString skinStyleSheet(const QString &name)
{
    return "#MainWindow { background-image: url(:/Background/" + name + ");}";
}

// The picture as the style sheet holds it, repeated from the window's top-left corner.
QImage tiledPicture(const QString &path, const QSize &size)
{
    const QImage picture = QPixmap(path).toImage();
    QImage tiled(size, picture.format());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            tiled.setPixel(x, y, picture.pixel(x % picture.width(), y % picture.height()));
    }
    return tiled;
}

// The part of a window's picture above its toolbar, where only the background shows.
QImage aboveToolbar(const MainWindow &w, const QImage &picture)
{
    return picture.copy(0, 0, w.width(), w.ui->mainToolBar->y())
        .convertToFormat(QImage::Format_RGB32);
}

// What the window paints over a target that holds a colour it never uses: a pixel it left
// alone still shows that colour.
QImage renderOverMagenta(MainWindow &w)
{
    QImage target(w.size(), QImage::Format_RGB32);
    target.fill(Qt::magenta);
    w.render(&target);
    return target;
}

int directLabelCount(const MainWindow &w)
{
    return w.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size();
}

// The parts of a widget its paint events have covered.
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget &widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void skinCycle_data();
    void skinCycle();
    void skinIndexIsProgramWide();
    void skinDrawsTheResolvedPicture();
    void skinShowsThePictureDecodedAhead();
    void skinRepaintsWithTheNextFrame_data();
    void skinRepaintsWithTheNextFrame();
    void backgroundIsThePictureRepeated_data();
    void backgroundIsThePictureRepeated();
    void backgroundWithoutPicture_data();
    void backgroundWithoutPicture();
    void backgroundWithoutPictureLeavesNoTrail();

    void windowsSet_data();
    void windowsSet();
    void windowsSetCycleFromTheForm();

    void newAchieveCreatesOneLabel();
    void auxiliaryFollowsThePointer();

    void closeHidesTheWindow();
    void closeEndsTheEventLoop();
};

void TestWindowCommands::initTestCase()
{
    QCOMPARE(skinIndex, 0);
}

// The skin index is program-wide; every test starts from the first background again.
void TestWindowCommands::init()
{
    skinIndex = 0;
}

void TestWindowCommands::skinCycle_data()
{
    QTest::addColumn<int>("commands");
    QTest::addColumn<QString>("name");

    QTest::newRow("1st") << 1 << "1_aura";
    QTest::newRow("2nd, the starting picture again") << 2 << "praedestinatio";
    QTest::newRow("3rd") << 3 << "denebola";
    QTest::newRow("4th") << 4 << "earth2584-ii";
    QTest::newRow("5th") << 5 << "eclipse";
    QTest::newRow("6th") << 6 << "ordinary-morning";
    QTest::newRow("7th") << 7 << "sojourn";
    QTest::newRow("8th wraps") << 8 << "1_aura";
    QTest::newRow("15th wraps twice") << 15 << "1_aura";
}

void TestWindowCommands::skinCycle()
{
    QFETCH(int, commands);
    QFETCH(QString, name);

    MainWindow w;
    QCOMPARE(w.styleSheet(),
             QString("#MainWindow { background-image: url(:/Background/praedestinatio.jpg);}"));
    for (int i = 0; i < commands; ++i)
        MainWindowProbe::skin(w);
    QCOMPARE(w.styleSheet(), skinStyleSheet(name));
    QCOMPARE(skinIndex, commands % 7);
}

void TestWindowCommands::skinIndexIsProgramWide()
{
    MainWindow first;
    MainWindowProbe::skin(first);
    MainWindowProbe::skin(first);
    MainWindow second;
    MainWindowProbe::skin(second);
    QCOMPARE(second.styleSheet(), skinStyleSheet("denebola"));
    QCOMPARE(first.styleSheet(), skinStyleSheet("praedestinatio"));
}

// The style sheet's url finds the picture by its bare name: the window's background is the
// picture, drawn from the top-left corner at its own size.
void TestWindowCommands::skinDrawsTheResolvedPicture()
{
    MainWindow w;
    w.frameTimer->stop();
    w.resize(400, 300);
    w.setStyleSheet(QString());
    const QImage without = w.grab().toImage();

    skinIndex = 2;
    MainWindowProbe::skin(w);
    QCOMPARE(w.styleSheet(), skinStyleSheet("denebola"));
    const QImage drawn = w.grab().toImage();
    const QImage picture(":/Background/denebola.jpeg");

    const QPoint probe(20, 20);
    QVERIFY(drawn.pixel(probe) != without.pixel(probe));
    QCOMPARE(QColor(drawn.pixel(probe)), QColor(picture.pixel(probe)));
}

// The style sheet loads its picture through QPixmap(path) whenever the window is polished. It
// must find the pixmap decoded ahead, not decode the file on the GUI thread again, and the
// picture shown must stay cached beside the next one while the one replaced leaves.
void TestWindowCommands::skinShowsThePictureDecodedAhead()
{
    MainWindow w;
    w.frameTimer->stop();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QString shown = ":/Background/praedestinatio.jpg";
    for (const char *name : {"1_aura", "praedestinatio", "denebola", "earth2584-ii"}) {
        const QString next = QStringLiteral(":/Background/") + name;
        QPixmap ahead;
        QTRY_VERIFY_WITH_TIMEOUT(QPixmapCache::find(BackgroundDecoder::cacheKey(next), &ahead),
                                 scaledMs(10000));
        QPixmap current;
        QVERIFY2(QPixmapCache::find(BackgroundDecoder::cacheKey(shown), &current),
                 qPrintable(shown));
        w.grab();
        QCOMPARE(QPixmap(shown).cacheKey(), current.cacheKey());

        MainWindowProbe::skin(w);
        w.grab();
        QCOMPARE(QPixmap(next).cacheKey(), ahead.cacheKey());
        QVERIFY2(!QPixmapCache::find(BackgroundDecoder::cacheKey(shown), &current),
                 qPrintable(shown));
        shown = next;
    }
}

void TestWindowCommands::skinRepaintsWithTheNextFrame_data()
{
    QTest::addColumn<bool>("frameRuns");
    QTest::newRow("the next frame") << true;
    // The frame timer stands still, as it does while the window is hidden.
    QTest::newRow("no frame") << false;
}

// A press paints nothing by itself: the whole window is repainted once, in the next frame's
// paint, or a frame period later where no frame runs.
void TestWindowCommands::skinRepaintsWithTheNextFrame()
{
    QFETCH(bool, frameRuns);

    MainWindow w;
    w.frameTimer->stop();
    // The fallback waits one frame period; a long one keeps it from falling due before the
    // first checks on a slow machine, where Windows delivers short timers as posted events.
    w.framePeriod = scaledMs(1000);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    PaintedRegion paints(w);
    MainWindowProbe::skin(w);
    QCoreApplication::sendPostedEvents();
    QVERIFY(paints.painted.isEmpty());
    QVERIFY(!w.updatesEnabled());

    if (frameRuns) {
        MainWindowProbe::tick(w);
        QCoreApplication::sendPostedEvents();
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(w.updatesEnabled(), scaledMs(5000));
        QCoreApplication::sendPostedEvents();
    }
    QVERIFY(w.updatesEnabled());
    QVERIFY((QRegion(w.rect()) - paints.painted).isEmpty());
    QCOMPARE(QColor(w.grab().toImage().pixel(20, 20)),
             QColor(QImage(":/Background/1_aura.jpg").pixel(20, 20)));
}

void TestWindowCommands::backgroundIsThePictureRepeated_data()
{
    QTest::addColumn<int>("commands");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    const QString praedestinatio(":/Background/praedestinatio.jpg");
    QTest::newRow("start-up, smaller than the picture") << 0 << praedestinatio << QSize(640, 400);
    QTest::newRow("start-up, the screen") << 0 << praedestinatio << QSize(1920, 1080);
    QTest::newRow("start-up, larger: repeated") << 0 << praedestinatio << QSize(2100, 1500);
    QTest::newRow("Skin 1") << 1 << ":/Background/1_aura.jpg" << QSize(1920, 1080);
    QTest::newRow("Skin 3, suffix found") << 3 << ":/Background/denebola.jpeg" << QSize(800, 600);
    QTest::newRow("Skin 4") << 4 << ":/Background/earth2584-ii.jpg" << QSize(800, 600);
    QTest::newRow("Skin 5") << 5 << ":/Background/eclipse.jpg" << QSize(800, 600);
    QTest::newRow("Skin 6") << 6 << ":/Background/ordinary-morning.jpg" << QSize(800, 600);
    QTest::newRow("Skin 7, repeated") << 7 << ":/Background/sojourn.jpg" << QSize(2000, 1300);
}

// Every pixel that the toolbar leaves free is the background picture's, through the same
// conversion the style sheet's picture goes through, after a new size and new Skins too.
void TestWindowCommands::backgroundIsThePictureRepeated()
{
    QFETCH(int, commands);
    QFETCH(QString, path);
    QFETCH(QSize, size);

    MainWindow w;
    w.frameTimer->stop();
    w.setWindowState(Qt::WindowNoState);
    // Painted once before at another size and with the starting picture.
    w.resize(500, 300);
    QVERIFY(!w.grab().isNull());
    w.resize(size);
    for (int i = 0; i < commands; ++i)
        MainWindowProbe::skin(w);
    const QImage grabbed = w.grab().toImage();
    // The toolbar has its place once the grab has laid the window out.
    QVERIFY(w.ui->mainToolBar->y() > size.height() / 2);
    const QImage expected = aboveToolbar(w, tiledPicture(path, size));
    QCOMPARE(aboveToolbar(w, grabbed), expected);
    QCOMPARE(aboveToolbar(w, renderOverMagenta(w)), expected);
}

void TestWindowCommands::backgroundWithoutPicture_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<bool>("pictureAtTopLeft");

    QTest::newRow("missing picture")
        << "#MainWindow { background-image: url(:/Background/no-such-picture);}" << false;
    QTest::newRow("file that is no picture")
        << "#MainWindow { background-image: url(%1);}" << false;
    QTest::newRow("no style sheet") << "" << false;
    QTest::newRow("picture not repeated")
        << "#MainWindow { background-image: url(:/Background/praedestinatio.jpg);"
           " background-repeat: no-repeat;}"
        << true;
}

// Where no picture covers the window, the palette's colour shows, as it did before the window
// painted its own background: never what the target held.
void TestWindowCommands::backgroundWithoutPicture()
{
    QFETCH(QString, styleSheet);
    QFETCH(bool, pictureAtTopLeft);

    QTemporaryDir dir;
    QFile notAPicture(dir.filePath("not-a-picture.jpg"));
    QVERIFY(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("this is no JPEG");
    notAPicture.close();

    MainWindow w;
    w.frameTimer->stop();
    w.setWindowState(Qt::WindowNoState);
    w.resize(2100, 1400);
    w.setStyleSheet(styleSheet.contains("%1") ? styleSheet.arg(notAPicture.fileName())
                                              : styleSheet);
    const QColor palette = w.palette().color(w.backgroundRole());
    const QImage picture = QPixmap(":/Background/praedestinatio.jpg").toImage();
    for (const QImage &drawn : {w.grab().toImage(), renderOverMagenta(w)}) {
        const QColor topLeft = drawn.pixelColor(20, 20);
        QCOMPARE(topLeft, pictureAtTopLeft ? picture.pixelColor(20, 20) : palette);
        // Beyond the picture's size.
        QCOMPARE(drawn.pixelColor(2000, 1300), palette);
    }
}

// On screen, an emoji that moves away over a window without a picture leaves the palette's
// colour behind it, not its own old picture.
void TestWindowCommands::backgroundWithoutPictureLeavesNoTrail()
{
    MainWindow w;
    w.frameTimer->stop();
    w.setStyleSheet("#MainWindow { background-image: url(:/Background/no-such-picture);}");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MainWindowProbe::start(w);
    EmojiSprite &emoji = w.emojis.last();
    emoji.moveTo(100, 100);
    emoji.label->setGeometry(100, 100, emoji.size, emoji.size);
    QTRY_VERIFY(w.screen()->grabWindow(w.winId()).toImage().pixelColor(150, 150) !=
                w.palette().color(w.backgroundRole()));

    emoji.label->move(600, 100);
    QTRY_COMPARE(w.screen()->grabWindow(w.winId()).toImage().pixelColor(150, 150),
                 w.palette().color(w.backgroundRole()));
}

void TestWindowCommands::windowsSet_data()
{
    QTest::addColumn<QSize>("before");
    QTest::addColumn<QSize>("after");

    QTest::newRow("24 -> 36") << QSize(24, 24) << QSize(36, 36);
    QTest::newRow("36 -> 48") << QSize(36, 36) << QSize(48, 48);
    QTest::newRow("48 -> 24") << QSize(48, 48) << QSize(24, 24);
    QTest::newRow("35 -> 36") << QSize(35, 35) << QSize(36, 36);
    QTest::newRow("47 -> 48") << QSize(47, 47) << QSize(48, 48);
    QTest::newRow("64 -> 24") << QSize(64, 64) << QSize(24, 24);
    QTest::newRow("1 -> 36") << QSize(1, 1) << QSize(36, 36);
    QTest::newRow("only the width counts: 40x20 -> 48x48") << QSize(40, 20) << QSize(48, 48);
    QTest::newRow("only the width counts: 20x40 -> 36x36") << QSize(20, 40) << QSize(36, 36);
    QTest::newRow("only the width counts: 50x30 -> 24x24") << QSize(50, 30) << QSize(24, 24);
}

void TestWindowCommands::windowsSet()
{
    QFETCH(QSize, before);
    QFETCH(QSize, after);

    MainWindow w;
    w.ui->mainToolBar->setIconSize(before);
    QCOMPARE(w.ui->mainToolBar->iconSize(), before);
    MainWindowProbe::windowsSet(w);
    QCOMPARE(w.ui->mainToolBar->iconSize(), after);
}

void TestWindowCommands::windowsSetCycleFromTheForm()
{
    MainWindow w;
    QCOMPARE(w.ui->mainToolBar->iconSize(), QSize(24, 24));
    const int expected[] = {36, 48, 24, 36, 48, 24};
    for (const int side : expected) {
        w.ui->actionWindowsSet->trigger();
        QCOMPARE(w.ui->mainToolBar->iconSize(), QSize(side, side));
    }
}

// Two commands make one label, a direct child of the window; the second shows it again.
void TestWindowCommands::newAchieveCreatesOneLabel()
{
    MainWindow w;
    QVERIFY(!w.auxiliaryLabel);
    const int labelsBefore = directLabelCount(w);

    MainWindowProbe::newAchieve(w);
    QLabel *const label = w.auxiliaryLabel;
    QVERIFY(label);
    QCOMPARE(directLabelCount(w), labelsBefore + 1);
    QCOMPARE(label->parentWidget(), &w);
    QVERIFY(label->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(label->hasScaledContents());
    QVERIFY(label->hasMouseTracking());
    QVERIFY(!label->isHidden());
    const QPixmap picture = label->pixmap(Qt::ReturnByValue);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.toImage(),
             QImage(":/icon/poe_face_arf-icon.png").convertToFormat(picture.toImage().format()));

    label->hide();
    MainWindowProbe::newAchieve(w);
    QCOMPARE(w.auxiliaryLabel, label);
    QCOMPARE(directLabelCount(w), labelsBefore + 1);
    QVERIFY(!label->isHidden());
    // The same picture, not loaded again.
    QCOMPARE(label->pixmap(Qt::ReturnByValue).cacheKey(), picture.cacheKey());
}

// Every tick puts it on the 120 x 120 square around the pointer, shown or hidden, with or
// without emojis.
void TestWindowCommands::auxiliaryFollowsThePointer()
{
    MainWindow w;
    w.frameTimer->stop();
    w.resize(1920, 1080);
    MainWindowProbe::newAchieve(w);

    pointerX = 300;
    pointerY = 200;
    MainWindowProbe::tick(w);
    QCOMPARE(w.auxiliaryLabel->geometry(), QRect(240, 140, 120, 120));
    QCOMPARE(w.auxiliaryLabel->geometry().bottomRight(), QPoint(359, 259));

    w.auxiliaryLabel->hide();
    pointerX = 10;
    pointerY = 20;
    MainWindowProbe::tick(w);
    QCOMPARE(w.auxiliaryLabel->geometry(), QRect(-50, -40, 120, 120));
    QVERIFY(w.auxiliaryLabel->isHidden());

    MainWindowProbe::start(w);
    pointerX = 1500;
    pointerY = 900;
    MainWindowProbe::tick(w);
    QCOMPARE(w.auxiliaryLabel->geometry(), QRect(1440, 840, 120, 120));
}

void TestWindowCommands::closeHidesTheWindow()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.isVisible());
    MainWindowProbe::close(w);
    QVERIFY(!w.isVisible());
}

// Closing the only window through the toolbar ends the event loop with 0.
void TestWindowCommands::closeEndsTheEventLoop()
{
    MainWindow w;
    w.show();
    QTimer::singleShot(0, w.ui->actionClose, &QAction::trigger);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
    watchdog.start(20000);

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
