// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_EXTREMEMEMORY_H
#define PELLMOOR_EXTREMEMEMORY_H

#include <QByteArray>

namespace bench {

// Resident sizes of one extreme probe, in MB.
struct ExtremeSide
{
    double halfMb = 0;
    double endMb = 0;
    double peakMb = 0;
    // Resident size every ten seconds, MB, comma-separated.
    QByteArray curve;
    bool ok = false;
    // Highest less lowest of the curve's samples from the given second on: how far the resident
    // size swings without growing, next to what it grew by.
    double swingMbFrom(int second) const;
};

struct ExtremeMemory
{
    ExtremeSide game;
    ExtremeSide reference;
    int seconds = 0;
    double ratio() const { return game.endMb / reference.endMb; }
    double peakRatio() const { return game.peakMb / reference.peakMb; }
    // Growth of the game's resident size over the second half of the run.
    double growthMb() const { return game.endMb - game.halfMb; }
    // How far the game's resident size swung over the second half.
    double swingMb() const { return game.swingMbFrom(seconds / 2); }
};

// Runs the game and the sized reference side by side, each in its own process, with 1000
// emojis at maximum size 1000 for the given time.
ExtremeMemory measureExtremeMemory(int seconds);

} // namespace bench

#endif
