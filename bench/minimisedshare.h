// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_MINIMISEDSHARE_H
#define PELLMOOR_MINIMISEDSHARE_H

namespace bench {

struct MinimisedShare
{
    double cpu = 0;
    double wall = 0;
    // The round went on while minimised, and the labels showed it when the window came back.
    bool modelMoved = false;
    bool labelsPlaced = false;
    // The window was really off the screen (unmapped), not only marked minimised.
    bool unexposed = false;
    double share() const { return wall > 0 ? cpu / wall : 0; }
};

// CPU share of a game with the given number of emojis, minimised with its frame timer running.
MinimisedShare measureMinimisedShare(int emojis);

} // namespace bench

#endif
