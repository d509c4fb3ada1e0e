// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_FRAMEINTERVALS_H
#define PELLMOOR_FRAMEINTERVALS_H

#include "framerecorder.h"

#include <vector>

namespace bench {

struct IntervalSide
{
    Distribution interval;
    Distribution cost;
    Distribution cpu;
    int missed = 0;
};

// One case played by the game with its own frame timer and by a reference painter with a
// timer of the same period, one after the other.
struct IntervalCase
{
    const char *name = "";
    IntervalSide game;
    IntervalSide reference;
    double p99Ratio() const { return game.interval.p99 / reference.interval.p99; }
    int missedExcess() const { return game.missed - reference.missed; }
    bool ok() const { return game.interval.count > 0 && reference.interval.count > 0; }
};

// What the default round shows besides its intervals.
struct RoundDetails
{
    bool ended = false;
    int splits = 0;
    int catches = 0;
    // Frames that split an emoji, and the interval that follows each.
    Distribution splitCost;
    Distribution afterSplit;
    // From the start of the frame that caught the last emoji, and from the congratulation's
    // show, to the end of the first paint that has it on screen.
    double lastCatchToScreenMs = 0;
    double showToScreenMs = 0;
};

struct IntervalReport
{
    std::vector<IntervalCase> cases;
    RoundDetails round;
    // Distribution of the frames of the lone large emoji that turned.
    Distribution turnCost;
    int turns = 0;
    double worstP99Ratio() const;
    int worstMissedExcess() const;
    bool ok() const;
};

// The four cases: a default round, 200 emojis, a lone 900 px emoji turning at the walls, and
// Skin pressed during play; the three fixed cases for the given seconds per side.
IntervalReport measureFrameIntervals(int seconds);

} // namespace bench

#endif
