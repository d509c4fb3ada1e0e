// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace artgen {

// Small seeded generator so that every picture comes out the same on every machine; the
// C library's rand() differs between platforms.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Roughly normal, mean 0 and deviation 1 (sum of uniforms; enough for scattering).
    double gauss();

private:
    std::uint64_t m_state;
};

std::uint32_t hash3(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Gradient noise on a lattice of periodX by periodY cells that wraps around, so a picture
// built from it repeats without a seam. Coordinates are in cells; result about [-1, 1].
double periodicNoise(double x, double y, int periodX, int periodY, std::uint32_t seed);

// Fractal sum of periodicNoise. (u, v) in [0, 1) cover one period of the picture; the
// first octave has cellsX by cellsY cells and every further one doubles them.
double fbm(double u, double v, int cellsX, int cellsY, int octaves, std::uint32_t seed,
           double gain = 0.5);

// 1 - |noise| summed over octaves: sharp bright ridges, good for gas filaments.
double ridged(double u, double v, int cellsX, int cellsY, int octaves, std::uint32_t seed);

double smoothstep(double e0, double e1, double x);
double clamp01(double x);
double mix(double a, double b, double t);

} // namespace artgen
