// SPDX-License-Identifier: MIT
#ifndef PELLMOOR_EMOJISPRITE_H
#define PELLMOOR_EMOJISPRITE_H

class MainWindow;
class QLabel;

// Returns the next raw value of the horizontal (vertical) jitter sequence and advances its
// counter.
int nextJitterX(int a);
int nextJitterY(int a);

// One emoji on screen: a plain value record. Copies share the label, which belongs to the
// main window.
struct EmojiSprite
{
    MainWindow *owner = nullptr;
    int x = 0;
    int y = 0;
    int dirY = 1;
    int dirX = 1;
    int hitSide = 0;
    int caught = 0;
    int speed = 1;
    QLabel *label = nullptr;
    int size = 100;
    int catchCountdown = 15;

    // Creation defaults: at the middle of the owner, heading down and right, random speed 1..3.
    void init(MainWindow *window);
    void moveTo(int newX, int newY);
    void setSpeed(int newSpeed);

    // One frame of motion inside the owner window.
    void step();
    // The same frame of motion inside a window of the given size; the physics proper, with no
    // widget involved.
    void stepWithin(int width, int height);
};

#endif
