// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

namespace artgen {

struct Rgb
{
    float r = 0, g = 0, b = 0;
};

inline Rgb rgb(double r, double g, double b)
{
    return Rgb{float(r), float(g), float(b)};
}
inline Rgb hex(std::uint32_t v)
{
    return rgb(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
}
inline Rgb operator+(Rgb a, Rgb b)
{
    return Rgb{a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, double s)
{
    return Rgb{float(a.r * s), float(a.g * s), float(a.b * s)};
}
inline Rgb operator*(Rgb a, Rgb b)
{
    return Rgb{a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb lerp(Rgb a, Rgb b, double t)
{
    return Rgb{float(a.r + (b.r - a.r) * t), float(a.g + (b.g - a.g) * t),
               float(a.b + (b.b - a.b) * t)};
}

// Splits rows over the available cores. Each pixel is computed on its own, so the result
// does not depend on how many threads ran.
void parallelRows(int height, const std::function<void(int y0, int y1)> &work);

// Floating-point picture for the backgrounds: light adds up (stars, glows) and is only
// squeezed into 8 bits at the end.
class Canvas
{
public:
    Canvas(int width, int height);

    int width() const { return m_w; }
    int height() const { return m_h; }
    Rgb &at(int x, int y) { return m_px[std::size_t(y) * m_w + x]; }
    const Rgb &at(int x, int y) const { return m_px[std::size_t(y) * m_w + x]; }

    // Sets every pixel from fn(x, y, current value), in parallel.
    void shade(const std::function<Rgb(int x, int y, Rgb current)> &fn);

    // Adds a round Gaussian spot; wraps across the edges where asked so tiled copies meet.
    void addGlow(double cx, double cy, double sigma, Rgb colour, bool wrapX, bool wrapY);
    // A star: sharp core, soft halo, and for the brightest ones four faint spikes.
    void addStar(double cx, double cy, double brightness, Rgb tint, bool wrapX, bool wrapY);

    // Scatters stars with a steep brightness distribution (many faint, few bright).
    // mask(x, y) in [0, 1] thins them out, e.g. below a horizon.
    void scatterStars(int count, std::uint64_t seed, double maxBrightness, bool wrapX, bool wrapY,
                      const std::function<double(double, double)> &mask = {});

    QImage toImage(std::uint32_t ditherSeed) const;

private:
    void addPixel(int x, int y, Rgb c, bool wrapX, bool wrapY);
    int m_w;
    int m_h;
    std::vector<Rgb> m_px;
};

} // namespace artgen
