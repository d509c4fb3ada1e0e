// SPDX-License-Identifier: MIT
#include "canvas.h"

#include "noise.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace artgen {

// Fills a floating-point pixel buffer, adds soft spots of light to it and converts it to an 8-bit
// QImage. A shade pass replaces each pixel with what its function returns, so stars and glows go
// on after it; they all end in addPixel, which adds to the stored value. Shading and conversion
// share their rows out through parallelRows, which returns once its threads are joined. Stars and
// glows run on the calling thread, and addPixel takes no lock.
void parallelRows(int height, const std::function<void(int, int)> &work)
{
    // hardware_concurrency may return 0 when the count is unknown; the outer max then still gives
    // one thread.
    const int threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    // Rounded up so that no row is left over. With 5 rows and 4 threads the chunk is 2: rows 0-1,
    // 2-3 and 4, and the fourth thread is never started because its range is empty.
    const int chunk = (height + threads - 1) / threads;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        const int y0 = t * chunk;
        const int y1 = std::min(height, y0 + chunk);
        if (y0 >= y1)
            break;
        pool.emplace_back(work, y0, y1);
    }
    for (auto &th : pool)
        th.join();
}

Canvas::Canvas(int width, int height) : m_w(width), m_h(height), m_px(std::size_t(width) * height)
{
}

void Canvas::shade(const std::function<Rgb(int, int, Rgb)> &fn)
{
    // fn is called from several threads at once, so it must not write to anything the calls share.
    parallelRows(m_h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < m_w; ++x)
                at(x, y) = fn(x, y, at(x, y));
    });
}

void Canvas::addPixel(int x, int y, Rgb c, bool wrapX, bool wrapY)
{
    // The remainder of a negative number is negative in C++, hence the second step: at width 100,
    // x = -3 gives -3, then 97.
    if (wrapX)
        x = ((x % m_w) + m_w) % m_w;
    if (wrapY)
        y = ((y % m_h) + m_h) % m_h;
    if (x < 0 || y < 0 || x >= m_w || y >= m_h)
        return;
    Rgb &p = at(x, y);
    p = p + c;
}

void Canvas::addGlow(double cx, double cy, double sigma, Rgb colour, bool wrapX, bool wrapY)
{
    // At 3.5 sigma the weight is down to about 0.002, so the edge of the square does not show. The
    // 1e-4 test below drops mainly its corners.
    const int r = int(std::ceil(sigma * 3.5));
    const double k = 1.0 / (2.0 * sigma * sigma);
    const int ix = int(std::floor(cx));
    const int iy = int(std::floor(cy));
    for (int y = iy - r; y <= iy + r + 1; ++y) {
        const double dy = y + 0.5 - cy;
        for (int x = ix - r; x <= ix + r + 1; ++x) {
            const double dx = x + 0.5 - cx;
            const double w = std::exp(-(dx * dx + dy * dy) * k);
            if (w > 1e-4)
                addPixel(x, y, colour * w, wrapX, wrapY);
        }
    }
}

void Canvas::addStar(double cx, double cy, double b, Rgb tint, bool wrapX, bool wrapY)
{
    // Core width grows slowly with brightness, as on a real exposure.
    const double core = 0.55 + 0.45 * std::sqrt(std::min(b, 4.0));
    addGlow(cx, cy, core, tint * std::min(b, 1.6), wrapX, wrapY);
    if (b > 0.5)
        addGlow(cx, cy, core * 4.0, tint * (0.06 * b), wrapX, wrapY);
    if (b > 2.8) {
        addGlow(cx, cy, core * 12.0, tint * (0.015 * b), wrapX, wrapY);
        const int len = int(18 * std::sqrt(b));
        for (int d = -len; d <= len; ++d) {
            // Both arms cross at d = 0, which would add the centre pixel twice.
            if (d == 0)
                continue;
            const double f = std::pow(1.0 - std::abs(d) / double(len + 1), 2.2) * 0.22 * b;
            const Rgb c = tint * f;
            addPixel(int(std::floor(cx)) + d, int(std::floor(cy)), c, wrapX, wrapY);
            addPixel(int(std::floor(cx)), int(std::floor(cy)) + d, c, wrapX, wrapY);
        }
    }
}

void Canvas::scatterStars(int count, std::uint64_t seed, double maxBrightness, bool wrapX,
                          bool wrapY, const std::function<double(double, double)> &mask)
{
    Rng rng(seed);
    // All four draws come before the mask is asked, so a masked-out star uses up as many numbers
    // as a drawn one and the others stay where they are.
    for (int i = 0; i < count; ++i) {
        const double x = rng.uniform() * m_w;
        const double y = rng.uniform() * m_h;
        const double u = rng.uniform();
        // Power law: most stars barely visible, a handful stand out.
        double b = 0.08 + maxBrightness * std::pow(u, 12.0);
        const double temp = rng.uniform();
        Rgb tint = temp < 0.15   ? rgb(1.0, 0.82, 0.62)
                   : temp < 0.35 ? rgb(1.0, 0.95, 0.85)
                   : temp < 0.75 ? rgb(0.92, 0.95, 1.0)
                                 : rgb(0.75, 0.85, 1.0);
        if (mask) {
            const double m = mask(x, y);
            if (m <= 0.0)
                continue;
            b *= m;
        }
        addStar(x, y, b, tint, wrapX, wrapY);
    }
}

QImage Canvas::toImage(std::uint32_t ditherSeed) const
{
    QImage img(m_w, m_h, QImage::Format_RGB32);
    // Highlights roll off instead of clipping flat.
    auto tone = [](float v) {
        double x = v;
        // The curve meets the straight part at 0.8 with the same slope and approaches 1.0: an
        // input of 1.0 comes out near 0.926.
        if (x > 0.8)
            x = 0.8 + 0.2 * (1.0 - std::exp(-(x - 0.8) / 0.2));
        return std::max(0.0, x);
    };
    parallelRows(m_h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < m_w; ++x) {
                const Rgb &p = at(x, y);
                // Half a step of dither keeps soft gradients from banding.
                const std::uint32_t h = hash3(x, y, ditherSeed);
                // The sum of two bytes gives an offset from -0.5 to 0.5 that favours small values.
                const double d0 = ((h & 255) + ((h >> 8) & 255)) / 510.0 - 0.5;
                const double d1 = (((h >> 16) & 255) + ((h >> 24) & 255)) / 510.0 - 0.5;
                auto q = [](double v, double d) {
                    return std::clamp(int(std::lround(v * 255.0 + d)), 0, 255);
                };
                line[x] = qRgb(q(tone(p.r), d0), q(tone(p.g), d1), q(tone(p.b), (d0 + d1) * 0.5));
            }
        }
    });
    return img;
}

} // namespace artgen
