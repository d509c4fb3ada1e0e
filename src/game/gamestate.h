// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_GAMESTATE_H
#define PELLMOOR_GAMESTATE_H

// Program-wide values shared by every emoji and the main window. They are plain integers on
// purpose: the motion step reads them once per emoji per frame and nothing else touches them
// outside the GUI thread.

// Last pointer position in the main window's coordinates; (0, 0) until the first move.
extern int pointerX;
extern int pointerY;

// Counters of the two jitter sequences; they advance once per motion step of any emoji.
extern int jitterStepX;
extern int jitterStepY;

// Frame rate the motion step assumes when it scales a step. Only a confirmed settings change
// writes it.
extern int currentFrameRate;

// Index of the background the next Skin command shows.
extern int skinIndex;

#endif
