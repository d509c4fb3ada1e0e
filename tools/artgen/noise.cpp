// SPDX-License-Identifier: MIT
#include "noise.h"

#include <cmath>

namespace artgen {

// The state only steps by an odd constant, so it passes through all 2^64 values before repeating,
// and a zero seed works too. Overflow wraps by design.
std::uint64_t Rng::next()
{
    // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform()
{
    // Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 keeps the largest
    // result just below 1.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::gauss()
{
    double s = 0.0;
    for (int i = 0; i < 6; ++i)
        s += uniform();
    // Six uniforms have mean 3 and variance 6/12, so the root of 2 brings the deviation to 1.
    // Results stay within about 4.24 of zero.
    return (s - 3.0) * std::sqrt(2.0);
}

std::uint32_t hash3(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x27D4EB2Du;
    h ^= std::uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= std::uint32_t(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

namespace {

inline int wrap(int i, int n)
{
    // The remainder keeps the sign of i: -1 % 4 is -1, which becomes 3. n must be positive.
    const int r = i % n;
    return r < 0 ? r + n : r;
}

inline double fade(double t)
{
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Sixteen evenly spread directions: cheaper than trigonometry per lattice point and free
// of the axis bias of the classic eight-gradient table.
struct GradTable
{
    double gx[16];
    double gy[16];
    GradTable()
    {
        for (int i = 0; i < 16; ++i) {
            // The half step starts at 11.25 degrees, so no direction lies along an axis.
            const double a = (i + 0.5) * (2.0 * M_PI / 16.0);
            gx[i] = std::cos(a);
            gy[i] = std::sin(a);
        }
    }
};
const GradTable grads;

inline double corner(int ix, int iy, double dx, double dy, std::uint32_t seed)
{
    const std::uint32_t h = hash3(ix, iy, seed) & 15u;
    return grads.gx[h] * dx + grads.gy[h] * dy;
}

} // namespace

double periodicNoise(double x, double y, int periodX, int periodY, std::uint32_t seed)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int x0 = int(fx);
    const int y0 = int(fy);
    const double dx = x - fx;
    const double dy = y - fy;
    // Wrapping before hashing makes opposite edges share gradients: with periodX 4, x = 3.25 uses
    // columns 3 and 0.
    const int ax = wrap(x0, periodX), bx = wrap(x0 + 1, periodX);
    const int ay = wrap(y0, periodY), by = wrap(y0 + 1, periodY);
    const double n00 = corner(ax, ay, dx, dy, seed);
    const double n10 = corner(bx, ay, dx - 1.0, dy, seed);
    const double n01 = corner(ax, by, dx, dy - 1.0, seed);
    const double n11 = corner(bx, by, dx - 1.0, dy - 1.0, seed);
    const double u = fade(dx);
    const double v = fade(dy);
    const double a = n00 + (n10 - n00) * u;
    const double b = n01 + (n11 - n01) * u;
    // Unit gradients reach at most about 0.707 at a cell's centre; the factor stretches that to 1.
    return (a + (b - a) * v) * 1.41421356;
}

// Periods double along with the frequency, so each octave still wraps. Needs at least one octave,
// or norm stays 0.
double fbm(double u, double v, int cellsX, int cellsY, int octaves, std::uint32_t seed, double gain)
{
    double sum = 0.0;
    double amp = 1.0;
    double norm = 0.0;
    int px = cellsX;
    int py = cellsY;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * periodicNoise(u * px, v * py, px, py, seed + 101u * std::uint32_t(o));
        norm += amp;
        amp *= gain;
        px *= 2;
        py *= 2;
    }
    return sum / norm;
}

double ridged(double u, double v, int cellsX, int cellsY, int octaves, std::uint32_t seed)
{
    double sum = 0.0;
    double amp = 1.0;
    double norm = 0.0;
    int px = cellsX;
    int py = cellsY;
    for (int o = 0; o < octaves; ++o) {
        const double n =
            1.0 - std::fabs(periodicNoise(u * px, v * py, px, py, seed + 977u * std::uint32_t(o)));
        // Squaring narrows the ridges: 1 stays 1, but 0.5 drops to 0.25.
        sum += amp * n * n;
        norm += amp;
        amp *= 0.5;
        px *= 2;
        py *= 2;
    }
    return sum / norm;
}

double smoothstep(double e0, double e1, double x)
{
    // The edges must differ. With e0 above e1 the curve falls instead: edges 1 and 0 at x = 0.25
    // give t = 0.75.
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

double clamp01(double x)
{
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

double mix(double a, double b, double t)
{
    // t is not clamped, so values outside 0 to 1 extrapolate.
    return a + (b - a) * t;
}

} // namespace artgen
