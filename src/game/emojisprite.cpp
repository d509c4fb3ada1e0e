// SPDX-License-Identifier: MIT
#include "emojisprite.h"

#include "gamestate.h"
#include "mainwindow.h"

#include <cstdint>
#include <cstdlib>

namespace {

// T(n) = n * (a * n + 1); the jitter is the difference of two neighbouring terms.
std::int64_t jitterTerm(std::int64_t n, std::int64_t a)
{
    return n * (a * n + 1);
}

int nextJitter(int &counter, int a, std::int64_t bound)
{
    const int c = counter;
    const std::int64_t next = jitterTerm(c + 1, a);
    counter = next > bound ? 0 : c + 1;
    return static_cast<int>(next - jitterTerm(c, a));
}

std::int64_t squared(std::int64_t v)
{
    return v * v;
}

// Remainder by speed + 1, scaled down. A speed of -1 would make the divisor zero; the
// settings keep the minimum speed at 0 or more, and this keeps any other path safe too.
int jitterTermFor(int raw, int speed)
{
    const int divisor = speed + 1;
    return divisor == 0 ? 0 : (raw % divisor) / 3;
}

} // namespace

int nextJitterX(int a)
{
    return nextJitter(jitterStepX, a, 4000);
}

int nextJitterY(int a)
{
    return nextJitter(jitterStepY, a, 40000);
}

void EmojiSprite::init(MainWindow *window)
{
    catchCountdown = 15;
    owner = window;
    x = owner->width() / 2;
    y = owner->height() / 2;
    const int r = std::rand();
    dirY = 1;
    dirX = 1;
    hitSide = 0;
    caught = 0;
    size = 100;
    speed = (r % 5) / 3 + (r % 5) / 4 + 1;
}

void EmojiSprite::moveTo(int newX, int newY)
{
    x = newX;
    y = newY;
}

void EmojiSprite::setSpeed(int newSpeed)
{
    speed = newSpeed;
}

void EmojiSprite::step()
{
    stepWithin(owner->width(), owner->height());
}

void EmojiSprite::stepWithin(int width, int height)
{
    const int pX = pointerX;
    const int pY = pointerY;
    const int half = size / 2;

    // Distances are squared in 64 bits so that no size or position the settings allow can
    // overflow; the results equal 32-bit arithmetic wherever that does not overflow.
    const std::int64_t dx = std::int64_t(x) + half - pX;
    const std::int64_t dy = std::int64_t(y) + half - pY;
    if (squared(dx) + squared(dy) <= squared(std::int64_t(half) + 50)) {
        dirX = -dirX;
        dirY = -dirY;
        if (std::llabs(dx) <= half + 9 && speed <= 3)
            ++speed;
        if (std::llabs(dy) <= half + 9 && speed <= 3)
            ++speed;
        x += dirX * speed * 6;
        y += dirY * speed * 6;

        const std::int64_t cx = std::int64_t(x) + half - pX;
        const std::int64_t cy = std::int64_t(y) + half - pY;
        if (squared(cx) + squared(cy) < squared(half) / 2) {
            if (catchCountdown <= 0)
                caught = 1;
            else
                --catchCountdown;
        }
    }

    hitSide = 0;
    const int jitterX = jitterTermFor(nextJitterX(1), speed);
    const int jitterY = jitterTermFor(nextJitterY(2), speed);

    // The fractional step is truncated toward zero, so moving left or up goes a pixel further
    // than moving right or down at the same speed.
    const double stepLength = speed * 144 / double(currentFrameRate);
    const int newX = static_cast<int>(x + dirX * (stepLength + jitterX));
    const int newY = static_cast<int>(y + dirY * (stepLength + jitterY));
    x = newX;
    y = newY;

    const int bottomLimit = height - size - 39;
    const int rightLimit = width - size;
    if (newY < 0 || newY >= bottomLimit)
        dirY = -dirY;
    if (newX < 0 || newX > rightLimit) {
        hitSide = 1;
        dirX = -dirX;
    }
    if (newY >= bottomLimit)
        y = height - size - 41;
    if (y < 0)
        y = 1;
    if (newX > rightLimit)
        x = width - size - 1;
    if (x < 0)
        x = 1;
}
