// SPDX-License-Identifier: MIT
#include "soaksession.h"

#include "gamestate.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "seting_windows.h"
#include "ui_mainwindow.h"
#include "ui_seting_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int maximumReached = -1;
// Counts above this are cleared away: a thousand emojis would make each frame slow without
// exercising anything new.
constexpr int crowdLimit = 90;

// What a confirmed settings field takes effect as: text that is no number gives 0, a number
// is clamped into the field's bounds, also one beyond the int range.
int fieldValue(const QString &text, int low, int high)
{
    bool ok = false;
    const qlonglong typed = text.toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(typed, low, high)) : 0;
}

QString describe(const EmojiSprite &e)
{
    return QStringLiteral("emoji x %1 y %2 size %3 dir %4/%5 speed %6 hitSide %7")
        .arg(e.x)
        .arg(e.y)
        .arg(e.size)
        .arg(e.dirX)
        .arg(e.dirY)
        .arg(e.speed)
        .arg(e.hitSide);
}

// Where the clamps of one motion step can leave an emoji in a window of the given size.
QString outOfBounds(const EmojiSprite &e, int width, int height)
{
    const int right = width - e.size;
    const int bottom = height - e.size - 39;
    // A side bounce ends one pixel inside the right limit or at 1; without one the new x
    // already lay within [0, right]. An emoji wider than the window always ends at 1.
    const bool xOk = e.hitSide == 1 ? (e.x == 1 || (right - 1 >= 0 && e.x == right - 1))
                                    : (e.x >= 0 && e.x <= right);
    // Below the bottom limit the emoji sits 41 pixels above the edge, above the top at 1.
    const bool yOk = (e.y >= 0 && e.y <= bottom - 1) || e.y == 1;
    if (xOk && yOk)
        return {};
    return QStringLiteral("stepped %1 outside the clamps of a %2x%3 window")
        .arg(describe(e))
        .arg(width)
        .arg(height);
}

} // namespace

SoakSession::SoakSession(const Plan &p, int &naturalRoundEnds)
    : plan(p), naturalRoundEndsLeft(naturalRoundEnds), rng(p.seed), forcedLeft(p.forcedRoundEnds)
{
}

QString SoakSession::run()
{
    // Each session keeps its own score file.
    const QString previous = QDir::currentPath();
    QTemporaryDir home;
    if (!home.isValid() || !QDir::setCurrent(home.path()))
        return failure(QStringLiteral("no temporary working directory"));
    std::srand(plan.seed);
    QString result;
    {
        MainWindow window;
        w = &window;
        result = session(window);
        w = nullptr;
    }
    QDir::setCurrent(previous);
    return result;
}

QString SoakSession::session(MainWindow &window)
{
    // Shown first: showing a maximised window gives it the whole screen.
    window.show();
    QCoreApplication::processEvents();
    window.resize(plan.windowSize);
    QCoreApplication::processEvents();
    if (window.size() != plan.windowSize)
        return failure(QStringLiteral("the window is %1x%2 instead of the planned size")
                           .arg(window.width())
                           .arg(window.height()));
    // Frames come only from this session, one at a time, so that each can be checked.
    window.frameTimer->stop();
    lastLove = window.loveTotal;
    noteRound();

    const int forcedEvery = plan.forcedRoundEnds > 0 ? plan.ticks / (plan.forcedRoundEnds + 1) : 0;
    while (tick < plan.ticks) {
        for (int n = pick(3); n > 0; --n) {
            const QString error = randomCommand();
            if (!error.isEmpty())
                return error;
        }
        if (forcedLeft > 0 && forcedEvery > 0 &&
            tick >= forcedEvery * (plan.forcedRoundEnds - forcedLeft + 1)) {
            const QString error = forceRoundEnd();
            if (!error.isEmpty())
                return error;
        }
        avoidUnplannedRoundEnd();
        const QString error = tickAndCheck();
        if (!error.isEmpty())
            return error;
    }

    remember(QStringLiteral("Close"));
    window.ui->actionClose->trigger();
    if (window.isVisible())
        return failure(QStringLiteral("Close left the window open"));
    return {};
}

void SoakSession::remember(const QString &command)
{
    recent.append(QStringLiteral("%1@%2").arg(command).arg(tick));
    if (recent.size() > 12)
        recent.removeFirst();
}

QString SoakSession::failure(const QString &what) const
{
    return QStringLiteral("seed %1, frame %2: %3 (latest commands: %4)")
        .arg(plan.seed)
        .arg(tick)
        .arg(what, recent.join(QStringLiteral(", ")));
}

bool SoakSession::roundHasCredit() const
{
    return w->maxNum == maximumReached || w->roundCredited;
}

void SoakSession::noteRound()
{
    if (w->emojis.isEmpty()) {
        roundMax = std::max(0, w->maxNum);
        roundStarts = 0;
    } else if (w->maxNum != maximumReached) {
        roundMax = std::max(roundMax, w->maxNum);
    }
    largest = std::max(largest, int(w->emojis.size()));
}

QString SoakSession::randomCommand()
{
    const int roll = pick(1000);
    if (roll < 500)
        return movePointer();
    if (roll < 540 && w->emojis.size() < crowdLimit) {
        remember(QStringLiteral("Start"));
        ++roundStarts;
        ++startCount;
        w->ui->actionStart->trigger();
        if (!w->ui->actionNew_Achieve->isEnabled())
            return failure(QStringLiteral("Start left New_Achieve disabled"));
        noteRound();
        return checkEmojis(false, false);
    }
    if (roll < 550 || w->emojis.size() >= crowdLimit) {
        // Clearing a round whose maximum was reached ends it at the next frame.
        if (roundHasCredit() && naturalRoundEndsLeft <= 0)
            return {};
        remember(QStringLiteral("Clear"));
        w->ui->actionClear->trigger();
        if (!w->emojis.isEmpty())
            return failure(QStringLiteral("Clear left emojis"));
        noteRound();
        return {};
    }
    if (roll < 560) {
        remember(QStringLiteral("Skin"));
        const QString before = w->styleSheet();
        w->ui->actionSkin->trigger();
        if (w->styleSheet() == before ||
            !w->styleSheet().contains(QLatin1String("background-image")))
            return failure(QStringLiteral("Skin did not change the background: ") +
                           w->styleSheet());
        return {};
    }
    if (roll < 570)
        return toggleWindowsSet();
    if (roll < 580) {
        const bool enabled = w->ui->actionNew_Achieve->isEnabled();
        const bool shownBefore = w->auxiliaryLabel && w->auxiliaryLabel->isVisible();
        remember(enabled ? QStringLiteral("New_Achieve") : QStringLiteral("New_Achieve(off)"));
        // Pressed as a player presses it: QAction::trigger() would run the slot of a disabled
        // action too, which no player can do.
        auto *button = qobject_cast<QAbstractButton *>(
            w->ui->mainToolBar->widgetForAction(w->ui->actionNew_Achieve));
        if (!button)
            return failure(QStringLiteral("New_Achieve has no toolbar button"));
        button->click();
        const bool shown = w->auxiliaryLabel && w->auxiliaryLabel->isVisible();
        if (enabled ? !shown : shown != shownBefore)
            return failure(
                QStringLiteral("New_Achieve: auxiliary picture shown %1, action enabled %2")
                    .arg(shown)
                    .arg(enabled));
        return {};
    }
    if (roll < 595)
        return openSettings();
    if (roll < 600 && !w->emojis.isEmpty()) {
        chased = w->emojis[pick(w->emojis.size())].label;
        chaseTicks = 40;
        remember(QStringLiteral("Chase"));
    }
    return {};
}

QString SoakSession::movePointer()
{
    // The target decides the route: the window itself, the central widget or an emoji's label,
    // whose moves the toolkit passes on to the window in its coordinates.
    QWidget *target = w;
    const int route = pick(3);
    if (route == 1)
        target = w->centralWidget();
    else if (route == 2 && !w->emojis.isEmpty())
        target = w->emojis[pick(w->emojis.size())].label;
    QPoint local(pick(target->width() + 1), pick(target->height() + 1));
    if (chased && chaseTicks > 0) {
        // Onto the centre of the chased emoji: it flees but stays within reach of a catch.
        for (const EmojiSprite &e : qAsConst(w->emojis)) {
            if (e.label == chased) {
                target = w;
                local = QPoint(e.x + e.size / 2, e.y + e.size / 2);
            }
        }
    }
    const QPoint expected = target->mapTo(w, local);
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (pointerX != expected.x() || pointerY != expected.y())
        return failure(QStringLiteral("a move to (%1, %2) over %3 recorded (%4, %5)")
                           .arg(expected.x())
                           .arg(expected.y())
                           .arg(target->metaObject()->className())
                           .arg(pointerX)
                           .arg(pointerY));
    return {};
}

QString SoakSession::toggleWindowsSet()
{
    remember(QStringLiteral("WindowsSet"));
    const int before = w->ui->mainToolBar->iconSize().width();
    w->ui->actionWindowsSet->trigger();
    const int after = w->ui->mainToolBar->iconSize().width();
    const int expected = before <= 35 ? 36 : before <= 47 ? 48 : 24;
    if (after != expected || w->ui->mainToolBar->iconSize().height() != expected)
        return failure(QStringLiteral("WindowsSet went from %1 to %2").arg(before).arg(after));
    return {};
}

QString SoakSession::randomNumberText(int low, int high)
{
    switch (pick(8)) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("abc");
    case 2:
        return QStringLiteral("%1x").arg(pick(50));
    case 3:
        return QString::number(-1 - pick(2000));
    case 4:
        return QString::number(high + 1 + pick(100000));
    case 5:
        return QStringLiteral("99999999999");
    default:
        return QString::number(low + pick(high - low + 1));
    }
}

QString SoakSession::openSettings()
{
    remember(QStringLiteral("Set"));
    w->ui->actionSet->trigger();
    if (!w->settingsWindow->isVisible())
        return failure(QStringLiteral("Set did not show the dialog"));
    // Mostly a count high enough that rounds rarely reach their maximum.
    QString maxNumText;
    if (chance(70))
        maxNumText = QString::number(25 + pick(40));
    else if (chance(50))
        maxNumText = QString::number(pick(6));
    else
        maxNumText = randomNumberText(0, Seting_Windows::maxNumLimit);
    return fillAndConfirmSettings(maxNumText, true);
}

QString SoakSession::fillAndConfirmSettings(const QString &maxNumText, bool mayClose)
{
    Ui::Seting_Windows *form = w->settingsWindow->ui;
    const QString minSpeedText = chance(70) ? QString::number(pick(5)) : randomNumberText(0, 6);
    const QString maxSizeText = chance(60) ? QString::number(90 + pick(120))
                                           : randomNumberText(0, Seting_Windows::maxSizeLimit);
    form->lineEdit_Max_Num->setText(maxNumText);
    form->lineEdit_Min_Speed->setText(minSpeedText);
    form->lineEdit_Max_Size->setText(maxSizeText);
    form->lineEdit_Max_Speed->setText(randomNumberText(0, 20));
    form->Frame_Ratr_Slider->setValue(40 + pick(121));

    if (mayClose && chance(25)) {
        remember(QStringLiteral("Set closed"));
        w->settingsWindow->close();
        return w->settingsWindow->isVisible() ? failure(QStringLiteral("the dialog stayed open"))
                                              : QString();
    }
    remember(QStringLiteral("Set confirmed %1/%2/%3").arg(maxNumText, minSpeedText, maxSizeText));
    form->Btn_Set_Confirm->click();
    // Confirming restarts the frame timer; frames stay in this session's hands.
    w->frameTimer->stop();
    noteRound();

    const int rate = form->Frame_Ratr_Slider->value();
    const int wantMaxNum = fieldValue(maxNumText, 0, Seting_Windows::maxNumLimit);
    const int wantMinSpeed = fieldValue(minSpeedText, 0, std::numeric_limits<int>::max());
    const int wantMaxSize = fieldValue(maxSizeText, 0, Seting_Windows::maxSizeLimit);
    if (w->maxNum != wantMaxNum || w->minSpeed != wantMinSpeed || w->maxSize != wantMaxSize ||
        currentFrameRate != rate || w->framePeriod != 1000 / rate || w->settingsWindow->isVisible())
        return failure(QStringLiteral("confirmed settings took effect as %1/%2/%3 at %4 fps")
                           .arg(w->maxNum)
                           .arg(w->minSpeed)
                           .arg(w->maxSize)
                           .arg(currentFrameRate));
    return {};
}

// A small maximum, a Start, frames until the maximum is reached, then Clear: the next frame
// ends the round.
QString SoakSession::forceRoundEnd()
{
    remember(QStringLiteral("Force round end"));
    w->ui->actionSet->trigger();
    QString error = fillAndConfirmSettings(QStringLiteral("3"), false);
    if (!error.isEmpty())
        return error;
    if (w->emojis.isEmpty()) {
        ++roundStarts;
        ++startCount;
        w->ui->actionStart->trigger();
        noteRound();
    }
    for (int n = 0; n < 5000 && !roundHasCredit() && tick < plan.ticks; ++n) {
        if (!(error = tickAndCheck()).isEmpty())
            return error;
        // Catches would empty the list before the maximum is reached.
        if (w->emojis.isEmpty()) {
            ++roundStarts;
            ++startCount;
            w->ui->actionStart->trigger();
            noteRound();
        }
    }
    if (!roundHasCredit())
        return {};
    --forcedLeft;
    forcedEndPending = true;
    remember(QStringLiteral("Clear"));
    w->ui->actionClear->trigger();
    noteRound();
    return {};
}

// Round ends wait real seconds; beyond the run's allowance a round that would end gets one
// more emoji instead.
void SoakSession::avoidUnplannedRoundEnd()
{
    if (w->emojis.isEmpty() && roundHasCredit() && !forcedEndPending && naturalRoundEndsLeft <= 0) {
        remember(QStringLiteral("Start(keep round)"));
        ++roundStarts;
        ++startCount;
        w->ui->actionStart->trigger();
        noteRound();
    }
}

// During the waits of the round end the event loop runs: the pointer, Start and the settings
// are handled meanwhile.
void SoakSession::scheduleCommandsDuringWait()
{
    QTimer::singleShot(300, w, [this] {
        const QString error = movePointer();
        if (deferredError.isEmpty())
            deferredError = error;
    });
    QTimer::singleShot(700, w, [this] {
        remember(QStringLiteral("Start(during wait)"));
        ++roundStarts;
        ++startCount;
        w->ui->actionStart->trigger();
    });
    QTimer::singleShot(1100, w, [this] {
        remember(QStringLiteral("Set(during wait)"));
        w->ui->actionSet->trigger();
        w->settingsWindow->ui->Btn_Set_Confirm->click();
        w->frameTimer->stop();
    });
}

QString SoakSession::tickAndCheck()
{
    const bool endsRound = w->emojis.isEmpty() && roundHasCredit();
    const int settingsMaxNum = w->settingsWindow->maxNum;
    if (endsRound) {
        if (forcedEndPending)
            forcedEndPending = false;
        else if (--naturalRoundEndsLeft < 0)
            return failure(QStringLiteral("more round ends than allowed"));
        remember(QStringLiteral("Round end"));
        if (chance(50))
            scheduleCommandsDuringWait();
    }
    if (chased && chaseTicks-- > 0) {
        const QString error = movePointer();
        if (!error.isEmpty())
            return error;
    }
    QVector<QLabel *> before;
    before.reserve(w->emojis.size());
    for (const EmojiSprite &e : qAsConst(w->emojis))
        before.append(e.label);
    const int loveBefore = w->loveTotal;

    MainWindowProbe::tick(*w);
    ++tick;
    // The next turn of the event loop: labels released in this frame are gone after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (tick % 64 == 0)
        QCoreApplication::processEvents();

    if (w->loveTotal < lastLove)
        return failure(
            QStringLiteral("the love total fell from %1 to %2").arg(lastLove).arg(w->loveTotal));
    lastLove = w->loveTotal;

    QString error = deferredError;
    deferredError.clear();
    if (error.isEmpty())
        error = endsRound ? checkAfterRoundEnd(loveBefore, settingsMaxNum) : checkStepped(before);
    // After a round end every emoji was born during its waits.
    if (error.isEmpty())
        error = checkEmojis(true, endsRound);
    noteRound();
    // The pointer may move during the waits of a round end, after the picture was placed.
    if (error.isEmpty() && !endsRound && w->auxiliaryLabel &&
        w->auxiliaryLabel->geometry() != QRect(pointerX - 60, pointerY - 60, 120, 120))
        error = failure(QStringLiteral("the auxiliary picture is not around the pointer"));
    return error;
}

QString SoakSession::checkAfterRoundEnd(int loveBefore, int added)
{
    ++roundEndCount;
    const QSettings stored(QStringLiteral("MyScore"), QSettings::IniFormat);
    const QVariant total = stored.value(QStringLiteral("YOU_LOVE"));
    if (total.toInt() != w->loveTotal || !total.isValid())
        return failure(QStringLiteral("the score file holds %1, the total is %2")
                           .arg(total.toString())
                           .arg(w->loveTotal));
    const long long expected = std::min<long long>(std::numeric_limits<int>::max(),
                                                   static_cast<long long>(loveBefore) + added);
    if (w->loveTotal != expected)
        return failure(QStringLiteral("the round added %1 to %2 with a maximum of %3")
                           .arg(w->loveTotal - loveBefore)
                           .arg(loveBefore)
                           .arg(added));
    if (w->ui->widget->isVisible())
        return failure(QStringLiteral("the congratulation stayed on screen"));
    if (w->maxNum != w->settingsWindow->maxNum)
        return failure(QStringLiteral("the round end left the maximum at %1").arg(w->maxNum));
    return {};
}

QString SoakSession::checkStepped(const QVector<QLabel *> &before)
{
    // The list after the frame: the survivors in their order, then the emojis born in it. A
    // caught emoji ends the pass, so those behind it did not move in this frame.
    int caughtAt = -1;
    int kept = 0;
    for (int i = 0; i < before.size(); ++i) {
        if (kept < w->emojis.size() && w->emojis[kept].label == before[i]) {
            ++kept;
        } else if (caughtAt < 0) {
            caughtAt = i;
        } else {
            return failure(QStringLiteral("two emojis left the list in one frame"));
        }
    }
    if (caughtAt >= 0)
        ++catchCount;
    const int width = w->width();
    const int height = w->height();
    for (int i = 0; i < w->emojis.size(); ++i) {
        if (caughtAt >= 0 && i >= caughtAt)
            break;
        const QString error = outOfBounds(w->emojis[i], width, height);
        if (!error.isEmpty())
            return failure(error);
    }
    // Every label, moved in this frame or not, shows its emoji where the record says.
    for (const EmojiSprite &e : qAsConst(w->emojis)) {
        if (e.label->geometry() != QRect(e.x, e.y, e.size, e.size))
            return failure(QStringLiteral("a label away from its %1").arg(describe(e)));
    }
    return {};
}

QString SoakSession::checkEmojis(bool loopTurned, bool allNew)
{
    if (w->emojis.size() > roundMax + roundStarts)
        return failure(QStringLiteral("%1 emojis in a round with a maximum of %2 and %3 Starts")
                           .arg(w->emojis.size())
                           .arg(roundMax)
                           .arg(roundStarts));
    // Labels are tracked by address; a deleted label's address may come back for a new one,
    // but only after an event-loop turn, and the checks run right after every such turn.
    for (const EmojiSprite &e : qAsConst(w->emojis)) {
        if (!e.label)
            return failure(QStringLiteral("an emoji without a label"));
        const auto known = labels.constFind(e.label);
        if (!allNew && known != labels.constEnd() && known.value().isNull())
            return failure(QStringLiteral("an emoji whose label was deleted"));
    }
    for (auto it = labels.begin(); it != labels.end();) {
        if (it.value().isNull())
            it = labels.erase(it);
        else
            ++it;
    }

    QSet<QLabel *> current;
    for (const EmojiSprite &e : qAsConst(w->emojis)) {
        if (!labels.contains(e.label))
            labels.insert(e.label, QPointer<QLabel>(e.label));
        if (current.contains(e.label))
            return failure(QStringLiteral("two emojis share a label"));
        current.insert(e.label);
        if (e.label->parentWidget() != w || e.label->isHidden())
            return failure(QStringLiteral("an emoji's label is not shown in the window"));
        if (e.caught != 0 || e.catchCountdown < 0 || e.catchCountdown > 15 || e.speed < 0 ||
            e.speed > 4 || e.size < 100 || e.size > Seting_Windows::maxSizeLimit)
            return failure(QStringLiteral("a broken record: ") + describe(e));
    }
    if (loopTurned) {
        for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
            if (!current.contains(it.key()))
                return failure(QStringLiteral("a label outlived its emoji"));
        }
    }
    return {};
}
