// SPDX-License-Identifier: MIT
// The game loop of the main window: one frame, the round's end, Start and Clear.
#include "emojilabel.h"
#include "framepacer.h"
#include "gamestate.h"
#include "mainwindow.h"
#include "repaintsheet.h"
#include "scorestore.h"
#include "seting_windows.h"
#include "ui_mainwindow.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QRegion>
#include <QTimer>

#include <cstdlib>

#ifdef Q_OS_WASM
#include "browserstorage.h"
#endif

void MainWindow::Timerupdate()
{
    releaseHeldUpdates();
    const int unseenFrames = framePacer->framesDue(framePeriod);
    if (unseenFrames == FramePacer::seen) {
        placeAuxiliary();
        if (stepFrame())
            placeLabels();
    } else {
        runUnseenFrames(unseenFrames);
    }
}

void MainWindow::placeAuxiliary()
{
    if (auxiliaryLabel)
        auxiliaryLabel->setGeometry(pointerX - 60, pointerY - 60, 120, 120);
}

// The model's part of a frame; false when there was nothing to move.
bool MainWindow::stepFrame()
{
    if (emojis.isEmpty()) {
        if (maxNum == maximumReached || roundCredited) {
            framePacer->hold();
            playRoundEnd();
            framePacer->release();
        }
        return false;
    }

    // The size is read afresh so that an emoji split in this pass still moves in it.
    for (int i = 0; i < emojis.size(); ++i) {
        EmojiSprite &emoji = emojis[i];
        emoji.step();
        if (emoji.caught == 1) {
            // One catch per frame: the emojis behind it wait for the next frame.
            emoji.label->deleteLater();
            emojis.remove(i);
            break;
        }
        if (emoji.hitSide == 1) {
            emoji.label->setPixmap(emoji.dirX == 1 ? spriteMirrored : spritePlain);
            if (emojis.size() < maxNum) {
                splitEmoji(i);
            } else {
                maxNum = maximumReached;
                slowDown(emojis[i]);
            }
        }
    }
    return !emojis.isEmpty();
}

// While nobody can see the window the frames due run back to back a few times a second, the
// model exactly as in visible frames, without placing a label. A round end's waits stand the
// frames still, so the frames after it fall due from its end.
void MainWindow::runUnseenFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        const bool roundEnds = emojis.isEmpty() && (maxNum == maximumReached || roundCredited);
        stepFrame();
        if (roundEnds)
            return;
    }
}

// Seen again: the frames due run, then every label is placed once.
void MainWindow::showAgain(int unseenFrames)
{
    runUnseenFrames(unseenFrames);
    placeAuxiliary();
    placeLabels();
}

void MainWindow::slowDown(EmojiSprite &emoji)
{
    if (emoji.speed > minSpeed)
        --emoji.speed;
}

void MainWindow::placeLabels()
{
    markPlacesToRepaint();
    for (const EmojiSprite &emoji : qAsConst(emojis))
        emoji.label->setGeometry(emoji.x, emoji.y, emoji.size, emoji.size);
}

namespace {

// United pairwise, so that no step unites a large region with one small part after another.
QRegion unitedPairwise(const QVector<QRect> &rects)
{
    QVector<QRegion> parts(rects.cbegin(), rects.cend());
    while (parts.size() > 1) {
        for (int i = 0; i + 1 < parts.size(); i += 2)
            parts[i / 2] = parts[i] + parts[i + 1];
        if (parts.size() % 2)
            parts[parts.size() / 2] = parts.last();
        parts.resize((parts.size() + 1) / 2);
    }
    return parts.isEmpty() ? QRegion() : parts.first();
}

} // namespace

// Marks one rectangle around each label's old and new place dirty: Qt repaints the dirty region
// rectangle by rectangle, so the fewer the cheaper. Moves that cover more than the window mark
// the window beside the toolbar, through the sheet, and the toolbar only where an emoji reaches.
void MainWindow::markPlacesToRepaint()
{
    qint64 moved = 0;
    QVector<QRect> around;
    for (const EmojiSprite &emoji : qAsConst(emojis)) {
        const QRect old = emoji.label->geometry();
        const QRect next(emoji.x, emoji.y, emoji.size, emoji.size);
        if (old == next)
            continue;
        moved += qint64(old.width()) * old.height() + qint64(next.width()) * next.height();
        if (old.intersects(next))
            around.append(old.united(next));
    }
    if (moved > qint64(width()) * height())
        repaintSheet->markBeside(*ui->mainToolBar);
    else if (!around.isEmpty())
        update(unitedPairwise(around));
}

QLabel *MainWindow::newEmojiLabel()
{
    auto *label = new EmojiLabel(this);
    label->setMirrorPair(spritePlain, spriteMirrored);
    return label;
}

// Appending may reallocate the list, so the parent is re-read by index after it.
void MainWindow::splitEmoji(int index)
{
    EmojiSprite child;
    child.init(this);
    child.label = newEmojiLabel();

    int offset = 52;
    if (maxSize > 100) {
        child.size = std::rand() % (maxSize - 100) + 100;
        offset = child.size / 2 + 2;
    }
    const EmojiSprite &parent = emojis[index];
    child.dirX = parent.dirX;
    child.moveTo(parent.x + offset * parent.dirX, parent.y);

    child.label->setScaledContents(true);
    child.label->setAttribute(Qt::WA_MouseTracking);
    child.label->setPixmap(spritePlain);
    child.label->show();

    if (parent.speed == child.speed)
        child.speed = parent.speed + 1;
    emojis.append(child);

    EmojiSprite &grown = emojis[index];
    if (grown.speed > 3)
        --grown.speed;
}

void MainWindow::playRoundEnd()
{
    maxNum = settingsWindow->maxNum;
    roundCredited = false;
    ui->widget->show();
    // The round counts once on top of what the file holds now, also when another game shares it.
    // Waiting for another game's lock, the window goes on: the store tries again between short
    // waits, within the time the congratulation shows anyway.
    QElapsedTimer shown;
    shown.start();
#ifdef Q_OS_WASM
    // A page holds its file alone: a lock is never another game's, so nothing waits for it.
    loveTotal = scoreStore->addRound(maxNum, [](int) { return false; });
    BrowserStorage::instance().keepSaved();
#else
    loveTotal = scoreStore->addRound(maxNum, [this](int ms) { return delayMs(ms); });
#endif
    const int saving = int(shown.elapsed());
    showStoreNotice();
    const bool love = loveTotal > 90;
    if (love) {
        ui->Congratulation->setMinimumSize(666, 500);
        ui->Congratulation->setPixmap(QPixmap(":/icon/Love.png"));
    }
#ifdef Q_OS_WASM
    // A nested event loop inside a frame freezes a page: the frame's timer callback enters wasm
    // through its function table, where Asyncify cannot suspend, and the loop spins on the
    // page's one thread. The waits are timers here, frames go on meanwhile, and only the
    // latest round end hides the congratulation.
    static int latestRoundEnd = 0;
    const int roundEnd = ++latestRoundEnd;
    QTimer::singleShot(love ? 4000 : 0, this, [this, saving, roundEnd] {
        finishRoundEnd();
        QTimer::singleShot(qMax(2000 - saving, 0), this, [this, roundEnd] {
            if (roundEnd == latestRoundEnd)
                ui->widget->hide();
        });
    });
#else
    if (love)
        delayMs(4000);
    finishRoundEnd();
    delayMs(2000 - saving);
    ui->widget->hide();
#endif
}

// The round end's last steps before the congratulation goes.
void MainWindow::finishRoundEnd()
{
    settingsWindow->setLoveValue(loveTotal);
    if (auxiliaryLabel)
        auxiliaryLabel->hide();
    ui->actionNew_Achieve->setEnabled(false);
}

void MainWindow::on_actionStart_triggered()
{
    EmojiSprite emoji;
    emoji.init(this);
    emoji.label = newEmojiLabel();
    emoji.moveTo(width() / 2, height() / 2);
    emoji.label->setAttribute(Qt::WA_MouseTracking);
    emoji.label->setScaledContents(true);
    emoji.label->setPixmap(spriteMirrored);
    emoji.setSpeed(3);
    emoji.label->show();
    emojis.append(emoji);
    ui->actionNew_Achieve->setEnabled(true);
}

void MainWindow::on_actionClear_triggered()
{
    for (const EmojiSprite &emoji : qAsConst(emojis))
        emoji.label->deleteLater();
    emojis.clear();
}

// Waits while the event loop goes on: pointer moves, toolbar commands and the settings dialog
// are handled meanwhile. A nested loop ended by a timer sleeps instead of polling. The frame
// timer does not re-enter its own running handler; one restarted by the settings does fire.
// False when the wait was cut short because the application is quitting.
bool MainWindow::delayMs(int ms)
{
    // A negative wait is over at once; QDeadlineTimer would read -1 as "forever".
    QDeadlineTimer deadline(qMax(ms, 0), Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        bool timedOut = false;
        QTimer::singleShot(int(deadline.remainingTime()), Qt::PreciseTimer, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        loop.exec(QEventLoop::AllEvents);
        // Any other end of the nested loop means the application is quitting.
        if (!timedOut)
            return false;
    }
    return true;
}
