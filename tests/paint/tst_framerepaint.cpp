// SPDX-License-Identifier: MIT
// A frame repaints only the parts of the window its emojis left and reached. Whatever those
// parts are made of, the window afterwards holds exactly what a repaint of the whole window
// shows: no emoji is left behind at a place it left, and none is cut off.
#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "repaintsheet.h"
#include "ui_mainwindow.h"

#include <QLabel>
#include <QScreen>
#include <QtTest>

#include <cstdlib>

namespace {

// What the window's backing store holds after the frames' partial repaints: the offscreen
// platform grabs a window from there.
QImage onScreen(MainWindow &w)
{
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The whole window painted afresh.
QImage repaintedWhole(MainWindow &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void frame(MainWindow &w)
{
    MainWindowProbe::tick(w);
    QCoreApplication::processEvents();
}

// Counts the paint events a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget &watched) { watched.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

// Shows the window with emojis of one size, the pointer far away and the round at its maximum,
// so that they turn at the walls without splitting, and plays their first frame. False if the
// window was never exposed.
bool showWithEmojis(MainWindow &w, int emojis, int size)
{
    pointerX = -5000;
    pointerY = -5000;
    w.frameTimer->stop();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    w.maxNum = MainWindow::maximumReached;
    for (int i = 0; i < emojis; ++i) {
        MainWindowProbe::start(w);
        w.emojis.last().size = size;
    }
    frame(w);
    return true;
}

} // namespace

class TstFrameRepaint : public QObject
{
    Q_OBJECT

private slots:
    void sameAsAWholeRepaint_data();
    void sameAsAWholeRepaint();
    void wholeWindowMarkStaysOutOfTheWay();
    void heavyFramesLeaveTheToolBarAlone();
};

void TstFrameRepaint::sameAsAWholeRepaint_data()
{
    QTest::addColumn<int>("emojis");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("jumps");
    QTest::addColumn<int>("toolBarArea");
    const int bottom = Qt::BottomToolBarArea;

    // Few small emojis mark a rectangle around each one's old and new place.
    QTest::newRow("a few emojis, overlapping") << 12 << 100 << false << bottom;
    // Large emojis cover more than the window between them: the whole window is marked.
    QTest::newRow("emojis covering more than the window") << 12 << 400 << false << bottom;
    // The marked part leaves out the toolbar's band, which the emojis then pass under.
    QTest::newRow("covering more than the window, toolbar at the top")
        << 12 << 400 << false << int(Qt::TopToolBarArea);
    QTest::newRow("covering more than the window, toolbar at the left")
        << 12 << 400 << false << int(Qt::LeftToolBarArea);
    // Each emoji far from its label, as when a window comes back after frames ran unseen: the
    // two places do not overlap.
    QTest::newRow("far from their labels") << 12 << 100 << true << bottom;
}

void TstFrameRepaint::sameAsAWholeRepaint()
{
    QFETCH(int, emojis);
    QFETCH(int, size);
    QFETCH(bool, jumps);
    QFETCH(int, toolBarArea);

    std::srand(7);
    MainWindow w;
    w.addToolBar(Qt::ToolBarArea(toolBarArea), w.ui->mainToolBar);
    QVERIFY(showWithEmojis(w, emojis, size));

    int moves = 0;
    for (int f = 0; f < 40; ++f) {
        if (jumps && f % 10 == 5) {
            for (EmojiSprite &e : w.emojis)
                e.moveTo((e.x + w.width() / 2) % (w.width() - size),
                         (e.y + w.height() / 2) % (w.height() - size));
        }
        const QPoint before = w.emojis.first().label->pos();
        frame(w);
        moves += w.emojis.first().label->pos() != before;
    }
    QCOMPARE(w.emojis.size(), emojis);
    QVERIFY(moves > 30);

    const QImage shown = onScreen(w);
    QCOMPARE(shown.size(), w.size());
    QCOMPARE(shown, repaintedWhole(w));
}

// What marks the whole window for the heavy frames covers nothing between them: the pointer,
// the emojis and the window's own widgets are found as if it were not there.
void TstFrameRepaint::wholeWindowMarkStaysOutOfTheWay()
{
    std::srand(11);
    MainWindow w;
    // Large emojis: every frame marks the whole window.
    QVERIFY(showWithEmojis(w, 12, 400));
    frame(w);

    const RepaintSheet *sheet = w.findChild<RepaintSheet *>();
    QVERIFY(sheet);
    QCOMPARE(sheet, MainWindowProbe::repaintSheet(w));
    QVERIFY(sheet->isVisible());
    QVERIFY(sheet->geometry().isEmpty());
    int emojisFound = 0;
    for (int y = 0; y < w.height(); y += 23) {
        for (int x = 0; x < w.width(); x += 29) {
            const QWidget *under = w.childAt(x, y);
            QVERIFY2(under != sheet, qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
            emojisFound += qobject_cast<const QLabel *>(under) != nullptr;
        }
    }
    QVERIFY(emojisFound > 0);
}

// A heavy frame marks the window above the toolbar only: the toolbar, which no emoji reaches,
// is not repainted.
void TstFrameRepaint::heavyFramesLeaveTheToolBarAlone()
{
    std::srand(13);
    MainWindow w;
    QVERIFY(showWithEmojis(w, 12, 400));
    const QWidget &toolBar = *w.ui->mainToolBar;
    PaintCount toolBarPaints(*w.ui->mainToolBar);
    int moves = 0;
    for (int f = 0; f < 20; ++f) {
        const QPoint before = w.emojis.first().label->pos();
        frame(w);
        moves += w.emojis.first().label->pos() != before;
        for (const EmojiSprite &e : qAsConst(w.emojis))
            QVERIFY(!e.label->geometry().intersects(toolBar.geometry()));
    }
    QVERIFY(moves > 15);
    QCOMPARE(toolBarPaints.paints, 0);
}

QTEST_MAIN(TstFrameRepaint)
#include "tst_framerepaint.moc"
