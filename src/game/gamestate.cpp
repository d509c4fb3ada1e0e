// SPDX-License-Identifier: MIT
#include "gamestate.h"

// Starting values of the shared integers; the two jitter counters begin apart.
int pointerX = 0;
int pointerY = 0;
int jitterStepX = 2;
int jitterStepY = 10;
int currentFrameRate = 60;
int skinIndex = 0;
