// SPDX-License-Identifier: MIT
#include "artgen.h"
#include "canvas.h"
#include "noise.h"

#include <QPainter>

#include <cmath>

namespace artgen {

namespace {

// The game repeats a background when the screen is larger than it, so everything here is
// built from noise that wraps around the picture; pictures with a horizon wrap across x.
struct Grid
{
    int cx;
    int cy;
};

Grid grid(int w, int h, double cellPx)
{
    return Grid{std::max(1, int(std::lround(w / cellPx))),
                std::max(1, int(std::lround(h / cellPx)))};
}

// Noise along x only, wrapping at the picture width: skylines, ridges, curtains.
double line1d(double u, int cells, int octaves, std::uint32_t seed)
{
    return fbm(u, 0.37, cells, 1, octaves, seed);
}

struct NebulaStyle
{
    Rgb sky;           // empty space
    Rgb cool;          // thin outer gas
    Rgb warm;          // denser gas
    Rgb hot;           // bright cores
    double amount;     // how much of the frame the cloud covers, 0..1
    double brightness; // peak brightness of the gas
    double dust;       // strength of the dark lanes
    std::uint32_t seed;
    double cellPx;
};

void paintNebula(Canvas &c, const NebulaStyle &s)
{
    const int w = c.width(), h = c.height();
    const Grid g = grid(w, h, s.cellPx);
    c.shade([&](int x, int y, Rgb) {
        const double u = (x + 0.5) / w, v = (y + 0.5) / h;
        // Domain warp gives the swirling, stretched look of real gas clouds.
        const double qx = fbm(u, v, g.cx, g.cy, 4, s.seed + 1);
        const double qy = fbm(u, v, g.cx, g.cy, 4, s.seed + 2);
        const double wu = u + 0.07 * qx, wv = v + 0.07 * qy * double(w) / h;
        // The cloud gathers along a band that sweeps once across the picture; measured
        // with wrap-around so the band also meets itself at the top and bottom edges.
        const double centre =
            s.amount + 0.16 * std::sin(2 * M_PI * (u + 0.1)) + 0.08 * line1d(u, 3, 3, s.seed + 8);
        double d = wv - centre;
        d -= std::floor(d + 0.5);
        const double band = std::exp(-d * d / (2 * 0.15 * 0.15));
        const double n = fbm(wu, wv, g.cx * 2, g.cy * 2, 7, s.seed + 3);
        const double dens = smoothstep(-0.35, 0.45, n + 0.35 * (band - 0.5));
        const double fil = std::pow(ridged(wu, wv, g.cx * 2, g.cy * 2, 6, s.seed + 5), 3.0);
        const double hue = smoothstep(-0.25, 0.25, fbm(wu, wv, g.cx, g.cy, 3, s.seed + 6));
        const double lane = fbm(wu + 0.2 * qy, wv + 0.1 * qx, g.cx * 2, g.cy * 2, 6, s.seed + 7);
        const double dust = smoothstep(0.0, 0.3, lane) * band;
        const double emission = std::pow(dens, 1.6) * band * (0.35 + 0.8 * fil);
        Rgb gas = lerp(s.cool, s.warm, hue * smoothstep(0.1, 0.5, band * dens));
        gas = lerp(gas, s.hot, smoothstep(0.4, 0.95, emission));
        const double light = s.brightness * emission * (1.0 - s.dust * dust);
        const double haze = 0.16 * band * (0.4 + 0.6 * dens) * (1.0 - 0.7 * s.dust * dust);
        return s.sky * (1.0 - 0.5 * s.dust * dust) + gas * light + s.cool * haze;
    });
}

QImage praedestinatio(int w, int h)
{
    Canvas c(w, h);
    NebulaStyle s{hex(0x05060f), hex(0x2d3f9e), hex(0xb0307a), hex(0xffa560), 0.45,
                  0.95,          0.8,           4101,          240.0};
    paintNebula(c, s);
    c.scatterStars(2600, 0x5EED01, 3.2, true, true);
    return c.toImage(11);
}

QImage carcharoth(int w, int h)
{
    Canvas c(w, h);
    NebulaStyle s{hex(0x040204), hex(0x3a0a18), hex(0x9c1c22), hex(0xff8a40), 0.55,
                  0.8,           0.9,           777,           240.0};
    paintNebula(c, s);
    c.scatterStars(1800, 0x5EED02, 2.6, true, true);
    return c.toImage(12);
}

QImage test1(int w, int h)
{
    Canvas c(w, h);
    NebulaStyle s{hex(0x040812), hex(0x1b6f8a), hex(0x6a3aa0), hex(0xe8f0ff), 0.5,
                  0.9,           0.6,           9001,          130.0};
    paintNebula(c, s);
    c.scatterStars(260, 0x5EED03, 2.0, true, true);
    return c.toImage(13);
}

QImage denebola(int w, int h)
{
    Canvas c(w, h);
    const Grid g = grid(w, h, 240.0);
    c.shade([&](int x, int y, Rgb) {
        const double u = (x + 0.5) / w, v = (y + 0.5) / h;
        const double n = fbm(u, v, g.cx, g.cy, 6, 301);
        const double r = std::pow(ridged(u, v, g.cx * 2, g.cy * 2, 5, 302), 4.0);
        const double glow = smoothstep(-0.2, 0.7, n);
        return hex(0x02040c) + hex(0x10264e) * (0.5 * glow) + hex(0x3a6ab8) * (0.12 * r * glow);
    });
    // Dense, bluish field with a brighter sprinkling.
    c.scatterStars(5200, 0xDE4EB01A, 2.2, true, true);
    Rng rng(0xB1E);
    // One draw after the other: the order in which a call's arguments are worked out differs
    // between compilers and architectures, and each draw moves the generator on.
    for (int i = 0; i < 26; ++i) {
        const double brightness = rng.range(1.2, 2.6);
        const double y = rng.uniform() * h;
        const double x = rng.uniform() * w;
        c.addStar(x, y, brightness, rgb(0.8, 0.9, 1.0), true, true);
    }
    // The namesake: one brilliant blue-white star.
    const double sx = w * 0.68, sy = h * 0.34;
    c.addGlow(sx, sy, 160, rgb(0.05, 0.09, 0.18), true, true);
    c.addGlow(sx, sy, 40, rgb(0.18, 0.26, 0.42), true, true);
    c.addStar(sx, sy, 9.0, rgb(0.85, 0.93, 1.0), true, true);
    c.addStar(sx, sy, 4.0, rgb(0.85, 0.93, 1.0), true, true);
    return c.toImage(14);
}

QImage aurora(int w, int h)
{
    Canvas c(w, h);
    const Grid g = grid(w, h, 240.0);
    struct Curtain
    {
        double hem, sway, phase, height, strength;
        std::uint32_t seed;
    };
    const Curtain curtains[] = {{0.56, 0.15, 0.1, 0.2, 1.0, 61}, {0.38, 0.1, 0.2, 0.14, 0.5, 71}};
    c.shade([&](int x, int y, Rgb) {
        const double u = (x + 0.5) / w, v = (y + 0.5) / h;
        Rgb sky = hex(0x01040f) + hex(0x071329) * (0.5 + 0.5 * fbm(u, v, g.cx, g.cy, 4, 51));
        Rgb light;
        for (const Curtain &k : curtains) {
            // A sharp, bright lower hem; rays rise from it and fade upwards.
            // One big sweep across the picture with smaller folds on it.
            const double hem =
                k.hem + k.sway * std::sin(2 * M_PI * (u + k.phase)) + 0.1 * line1d(u, 3, 4, k.seed);
            const double d = v - hem;
            double band = d > 0 ? std::exp(-(d * d) / (2 * 0.012 * 0.012)) : std::exp(d / k.height);
            // Rays: noise stretched tall, so it varies across x and hardly at all in y.
            const double ray = 0.5 + 0.5 * fbm(u + 0.015 * line1d(u, 8, 2, k.seed + 1), v * 0.6, 96,
                                               1, 3, k.seed + 2);
            const double rays = 0.15 + 1.6 * ray * ray * ray;
            const double fold = smoothstep(-0.45, 0.35, line1d(u, 6, 3, k.seed + 3));
            // The lowest part of a curtain glows most.
            if (d < 0)
                band *= 1.0 + 1.4 * std::exp(d / 0.035);
            band *= rays * (0.35 + 0.65 * fold) * k.strength;
            // Green near the hem, through teal to violet high up.
            const double up = smoothstep(0.0, 0.3, -d);
            Rgb col = lerp(hex(0x5cff8a), hex(0x1fd0a0), smoothstep(0.0, 0.45, up));
            col = lerp(col, hex(0x7a44d8), smoothstep(0.45, 1.0, up));
            light = light + col * (0.62 * band);
        }
        // Fade out before the top and bottom edges so the picture also repeats vertically.
        const double window = smoothstep(0.02, 0.2, v) * (1.0 - smoothstep(0.8, 0.98, v));
        return sky + light * window;
    });
    c.scatterStars(1900, 0xA0AA, 2.0, true, true);
    return c.toImage(15);
}

QImage eclipse(int w, int h)
{
    Canvas c(w, h);
    const Grid g = grid(w, h, 240.0);
    const double cx = w * 0.5, cy = h * 0.46;
    const double R = h * 0.11;
    c.shade([&](int x, int y, Rgb) {
        const double u = (x + 0.5) / w, v = (y + 0.5) / h;
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        const double r = std::sqrt(dx * dx + dy * dy);
        Rgb sky = hex(0x03050d) + hex(0x0c1630) * (0.5 + 0.5 * fbm(u, v, g.cx, g.cy, 4, 91));
        if (r < R) {
            // The moon's night side, just lit by earthshine.
            return hex(0x050608) + hex(0x0e1118) * (0.5 + 0.5 * fbm(u, v, 40, 25, 3, 92));
        }
        const double theta = std::atan2(dy, dx) / (2 * M_PI) + 0.5;
        const double t = r - R;
        const double streamer = 0.5 + 0.5 * fbm(theta, 0.3, 7, 1, 4, 93);
        const double reach = R * (0.25 + 1.3 * std::pow(streamer, 2.2));
        const double rays = 0.6 + 0.4 * periodicNoise(theta * 120, t / R * 0.7, 120, 1000, 94);
        const double corona = std::exp(-t / reach) * std::pow(R / r, 1.5) * rays;
        const double inner = std::exp(-t / (R * 0.08));
        const double ring = std::exp(-(t * t) / (2 * 2.5 * 2.5));
        Rgb col = lerp(hex(0xfff6e6), hex(0x9fb8ff), smoothstep(0.0, R * 1.6, t));
        const double twilight = 0.08 * std::exp(-t / (R * 2.5));
        return sky + col * (0.85 * corona + 0.5 * inner) + hex(0xff8aa0) * (0.6 * ring) +
               hex(0x2a3a66) * twilight;
    });
    // Stars stay clear of the glare around the sun.
    c.scatterStars(1500, 0xEC11, 2.0, true, true, [&](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return smoothstep(R * 2.0, R * 4.0, d);
    });
    // Diamond ring: the last bead of sunlight at the limb.
    const double a = -2.35;
    const double bx = cx + std::cos(a) * R * 1.01, by = cy + std::sin(a) * R * 1.01;
    c.addGlow(bx, by, 30, rgb(0.35, 0.32, 0.28), false, false);
    c.addStar(bx, by, 8.0, rgb(1.0, 0.97, 0.9), false, false);
    // A couple of small red prominences.
    for (double pa : {0.4, 2.6}) {
        c.addGlow(cx + std::cos(pa) * R * 1.03, cy + std::sin(pa) * R * 1.03, 4.0,
                  rgb(0.9, 0.2, 0.3), false, false);
    }
    return c.toImage(16);
}

QImage earthRise(int w, int h)
{
    Canvas c(w, h);
    const Grid g = grid(w, h, 240.0);
    const double px = w * 0.6, py = h * 0.8, pr = h * 0.32;
    // Sunlight from the upper left.
    const double lx = -0.72, ly = -0.38, lz = 0.58;
    auto horizon = [&](double u) {
        return 0.83 + 0.035 * line1d(u, 4, 5, 201) + 0.012 * line1d(u, 16, 3, 202);
    };
    c.shade([&](int x, int y, Rgb) {
        const double u = (x + 0.5) / w, v = (y + 0.5) / h;
        const double hv = horizon(u);
        if (v > hv) {
            // Grey regolith, pale at the lit crest, darker towards the viewer.
            const double depth = (v - hv) / (1.0 - hv + 1e-6);
            const double tex = fbm(u, (v - hv) * 3.0, g.cx * 6, 12, 5, 203);
            const double crest = std::exp(-(v - hv) * h / 6.0);
            Rgb ground = lerp(hex(0x5c5a60), hex(0x1a191d), smoothstep(0.0, 1.0, depth));
            return ground * (0.8 + 0.35 * tex) + hex(0x9aa0b0) * (0.35 * crest);
        }
        Rgb sky = hex(0x020308) + hex(0x0a1024) * (0.5 + 0.5 * fbm(u, v, g.cx, g.cy, 4, 204));
        const double dx = (x + 0.5 - px) / pr, dy = (y + 0.5 - py) / pr;
        const double rr = dx * dx + dy * dy;
        if (rr >= 1.0) {
            // Thin blue atmosphere glowing past the limb, on the sunlit side.
            const double d = (std::sqrt(rr) - 1.0) * pr;
            const double litSide = smoothstep(-0.6, 0.6, -(dx * 0.8 + dy * 0.4));
            return sky + hex(0x4a8cff) * (0.45 * std::exp(-d / 14.0) * (0.25 + litSide));
        }
        const double nz = std::sqrt(1.0 - rr);
        const double diff = dx * lx + dy * ly + nz * lz;
        const double lit = smoothstep(-0.08, 0.35, diff);
        const double lon = std::atan2(dx, nz) / (2 * M_PI) + 0.5;
        const double lat = std::asin(std::clamp(dy, -1.0, 1.0)) / M_PI + 0.5;
        const double cont = fbm(lon, lat, 6, 3, 6, 205);
        const double land = smoothstep(0.04, 0.1, cont);
        const double dry = smoothstep(0.1, 0.35, fbm(lon, lat, 4, 2, 4, 206));
        Rgb ocean = lerp(hex(0x0d2f6e), hex(0x2a72c0), smoothstep(-0.2, 0.05, cont));
        Rgb ground = lerp(hex(0x3e7a3a), hex(0xb39a66), dry);
        Rgb surf = lerp(ocean, ground, land);
        const double ice = smoothstep(0.78, 0.86, std::fabs(lat - 0.5) * 2.0);
        surf = lerp(surf, hex(0xeef4ff), ice);
        const double cloud = smoothstep(0.05, 0.45, fbm(lon * 1.0 + 0.1, lat, 8, 4, 6, 207));
        surf = lerp(surf, hex(0xf4f7ff), cloud * 0.85);
        // Sun glint on open water and a bright, blue-tinted rim.
        // Only the reflection's component towards the viewer matters for the glint.
        const double rz = 2 * diff * nz - lz;
        const double specular = std::pow(std::max(0.0, rz), 30.0) * (1.0 - land) * (1.0 - cloud);
        const double rim = std::pow(1.0 - nz, 2.5);
        Rgb col = surf * (0.04 + 0.9 * lit * std::max(0.15, diff)) +
                  rgb(1.0, 0.95, 0.85) * (0.35 * specular * lit) +
                  hex(0x5a9cff) * (0.5 * rim * lit);
        return col;
    });
    c.scatterStars(1800, 0xE4A7, 2.2, true, false, [&](double x, double y) {
        const double dx = x - px, dy = y - py;
        if (dx * dx + dy * dy < (pr + 30) * (pr + 30))
            return 0.0;
        return y / h < horizon(x / w) - 0.01 ? 1.0 : 0.0;
    });
    return c.toImage(17);
}

struct Layer
{
    double base;
    double amp;
    int cells;
    std::uint32_t seed;
    Rgb colour;
    Rgb shadow;
};

QImage morning(int w, int h)
{
    Canvas c(w, h);
    const double sunX = w * 0.28, sunY = h * 0.56;
    const Layer hills[] = {
        {0.615, 0.07, 4, 301, hex(0xa9bdd6), hex(0x98aec9)},
        {0.68, 0.08, 5, 302, hex(0x8fb1ad), hex(0x7b9e9c)},
        {0.76, 0.09, 3, 303, hex(0x6d9b6d), hex(0x5a865c)},
        {0.87, 0.07, 4, 304, hex(0x4c7c4e), hex(0x3c6841)},
    };
    auto crest = [&](const Layer &l, double u) {
        return l.base - l.amp * (0.5 + 0.5 * line1d(u, l.cells, 5, l.seed));
    };
    c.shade([&](int x, int y, Rgb) {
        const double u = (x + 0.5) / w, v = (y + 0.5) / h;
        // Soft sky, warm low down; a pale sun just above the far hills.
        Rgb sky = lerp(hex(0x6f9fd4), hex(0xa9c8e6), smoothstep(0.0, 0.45, v));
        sky = lerp(sky, hex(0xf1d3bd), smoothstep(0.4, 0.64, v));
        // Distance to the sun measured around the wrap, so the glow meets itself at the edges.
        double dx = std::fabs(x + 0.5 - sunX);
        dx = std::min(dx, w - dx);
        const double dy = y + 0.5 - sunY;
        const double ds = std::sqrt(dx * dx + dy * dy);
        sky = sky + hex(0xffe6c0) * (0.28 * std::exp(-ds / 220.0));
        sky = lerp(sky, hex(0xfff6e2), smoothstep(42.0, 38.0, ds));
        const double cl =
            smoothstep(0.1, 0.55, fbm(u, v, 5, 12, 5, 310)) * (1.0 - smoothstep(0.35, 0.55, v));
        sky = lerp(sky, hex(0xf6f0ec), 0.55 * cl);
        Rgb col = sky;
        for (int i = 0; i < 4; ++i) {
            const Layer &l = hills[i];
            const double top = crest(l, u);
            if (v >= top) {
                const double slope = crest(l, u + 0.002) - crest(l, u - 0.002);
                const double lit = smoothstep(-0.004, 0.004, slope);
                Rgb ground = lerp(l.shadow, l.colour, 0.4 + 0.6 * lit);
                const double tex = fbm(u, v, 40 + i * 30, 25 + i * 20, 3, 320 + i);
                ground = ground * (0.96 + 0.08 * tex);
                ground = ground * (1.0 - 0.12 * smoothstep(0.0, 0.12, v - top));
                col = ground;
            } else if (i > 0) {
                // Morning mist lying in the valley behind each nearer ridge.
                const double mist = std::exp(-(top - v) / 0.025) * 0.35;
                col = lerp(col, hex(0xe9eef2), mist * (v > crest(hills[i - 1], u) ? 1.0 : 0.0));
            }
        }
        return col;
    });
    return c.toImage(18);
}

QImage sojourn(int w, int h)
{
    Canvas c(w, h);
    const double horizonV = 0.6;
    const double glowU = 0.3;
    const Layer dunes[] = {
        {0.625, 0.035, 4, 401, hex(0xc27a86), hex(0x8a4e72)},
        {0.72, 0.09, 3, 402, hex(0xc8746a), hex(0x6a3458)},
        {0.85, 0.13, 2, 403, hex(0xd0805e), hex(0x4e2446)},
        {1.02, 0.16, 2, 404, hex(0xd88e5e), hex(0x341632)},
    };
    auto crest = [&](const Layer &l, double u) {
        // Sharp crests, wide troughs; few octaves keep the slopes long and smooth.
        const double n = 0.5 + 0.5 * line1d(u, l.cells, 3, l.seed);
        return l.base - l.amp * std::pow(n, 1.5);
    };
    c.shade([&](int x, int y, Rgb) {
        const double u = (x + 0.5) / w, v = (y + 0.5) / h;
        Rgb sky = lerp(hex(0x141233), hex(0x30245a), smoothstep(0.0, 0.3, v));
        sky = lerp(sky, hex(0x70407c), smoothstep(0.25, 0.48, v));
        sky = lerp(sky, hex(0xd46e74), smoothstep(0.42, 0.56, v));
        sky = lerp(sky, hex(0xf6a860), smoothstep(0.52, horizonV, v));
        double du = std::fabs(u - glowU);
        du = std::min(du, 1.0 - du);
        sky =
            sky + hex(0xffb070) * (0.35 * std::exp(-du * du / 0.01) * smoothstep(0.3, horizonV, v));
        const double wisps = smoothstep(0.2, 0.6, fbm(u, v, 4, 14, 5, 410)) *
                             smoothstep(0.3, 0.5, v) * (1.0 - smoothstep(0.52, 0.6, v));
        sky = lerp(sky, hex(0xe88a7a), 0.4 * wisps);
        Rgb col = sky;
        for (const Layer &l : dunes) {
            const double top = crest(l, u);
            if (v < top)
                continue;
            const double depth = v - top;
            // With the sun low behind them the dunes face us in shade: a warm rim along
            // each crest, brightest towards the glow, and the body falling into dusk.
            const double towardsSun = std::exp(-du * du / 0.02);
            Rgb rimCol = lerp(l.colour, hex(0xffc27a), 0.35 + 0.4 * towardsSun);
            Rgb sand = lerp(rimCol, l.shadow, smoothstep(0.0, 0.09, depth));
            // A hint of form: the slope facing the glow keeps a little more light.
            const double su = u + 0.5 * depth;
            const double slope = (crest(l, su + 0.002) - crest(l, su - 0.002)) / l.amp;
            sand = sand * (0.92 + 0.16 * smoothstep(-0.02, 0.04, slope));
            const double ripple =
                std::sin((depth * 220.0 + 2.0 * line1d(u, 9, 2, l.seed + 5)) * 2 * M_PI);
            sand = sand * (1.0 + 0.012 * ripple);
            col = sand;
        }
        return col;
    });
    c.scatterStars(900, 0x50305, 1.6, true, false,
                   [&](double, double y) { return 1.0 - smoothstep(0.1, 0.42, y / h); });
    return c.toImage(19);
}

} // namespace

QImage drawBackground(const QString &name, int w, int h)
{
    if (name == QLatin1String("praedestinatio"))
        return praedestinatio(w, h);
    if (name == QLatin1String("1_aura"))
        return aurora(w, h);
    if (name == QLatin1String("denebola"))
        return denebola(w, h);
    if (name == QLatin1String("earth2584-ii"))
        return earthRise(w, h);
    if (name == QLatin1String("eclipse"))
        return eclipse(w, h);
    if (name == QLatin1String("ordinary-morning"))
        return morning(w, h);
    if (name == QLatin1String("sojourn"))
        return sojourn(w, h);
    if (name == QLatin1String("carcharoth"))
        return carcharoth(w, h);
    return test1(w, h);
}

} // namespace artgen
