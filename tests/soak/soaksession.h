// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_SOAKSESSION_H
#define PELLMOOR_SOAKSESSION_H

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <random>

class MainWindow;
class QLabel;
class QWidget;

// One seeded random session through the real game window: pointer moves as mouse events,
// toolbar commands through their actions, the settings dialog with random field texts, and
// frames driven one by one. After every frame and every command it checks the game's
// invariants and stops at the first one broken.
class SoakSession
{
public:
    struct Plan
    {
        unsigned seed = 1;
        QSize windowSize{800, 600};
        int ticks = 10000;
        // Rounds this session drives to their end on purpose; each end waits real seconds.
        int forcedRoundEnds = 0;
    };

    // naturalRoundEnds is shared by all sessions of a run and bounds the round ends that are
    // not forced.
    SoakSession(const Plan &plan, int &naturalRoundEnds);

    // Returns the first broken invariant with the seed, the frame and the latest commands,
    // or an empty string.
    QString run();

    int ticksRun() const { return tick; }
    int roundEnds() const { return roundEndCount; }
    int catches() const { return catchCount; }
    int starts() const { return startCount; }
    int largestCount() const { return largest; }

private:
    QString session(MainWindow &window);
    QString randomCommand();
    QString movePointer();
    QString openSettings();
    QString fillAndConfirmSettings(const QString &maxNumText, bool mayClose);
    QString toggleWindowsSet();
    QString forceRoundEnd();
    QString tickAndCheck();
    QString checkStepped(const QVector<QLabel *> &before);
    QString checkEmojis(bool loopTurned, bool allNew);
    QString checkAfterRoundEnd(int loveBefore, int added);
    void scheduleCommandsDuringWait();
    void avoidUnplannedRoundEnd();
    void noteRound();
    void remember(const QString &command);
    QString failure(const QString &what) const;
    QString randomNumberText(int low, int high);
    int pick(int n) { return int(rng() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    // The round has reached its maximum, so emptying the list ends it with its credit.
    bool roundHasCredit() const;

    Plan plan;
    int &naturalRoundEndsLeft;
    std::mt19937 rng;
    MainWindow *w = nullptr;

    int tick = 0;
    int roundEndCount = 0;
    int forcedLeft = 0;
    // The list was emptied on purpose: the next frame ends a forced round.
    bool forcedEndPending = false;
    int catchCount = 0;
    int startCount = 0;
    int largest = 0;

    // The round as the count bound sees it: from the moment the list was last empty.
    int roundMax = 0;
    int roundStarts = 0;
    int lastLove = 0;
    // Emoji chased by the pointer so that it gets caught; null when none.
    QLabel *chased = nullptr;
    int chaseTicks = 0;

    QHash<QLabel *, QPointer<QLabel>> labels;
    QStringList recent;
    // A check that failed inside a wait of the round end, reported after its frame.
    QString deferredError;
};

#endif
