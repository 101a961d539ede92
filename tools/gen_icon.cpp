// gen_icon: draws the game's application icon (a runner leaping over a wall on a road, under a
// warm sky, in a rounded square) and writes it as PNG.
//
//   gen_icon [OUT.png] [SIZE]      (default: packaging/leapriders.png 256)
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct Rgba
{
    double r, g, b, a;
};

Rgba Mix(const Rgba& under, const Rgba& over, double coverage)
{
    const double a = over.a * coverage;
    return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a, under.b + (over.b - under.b) * a,
            under.a + (1 - under.a) * a};
}

Rgba Lerp(const Rgba& a, const Rgba& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Shapes in unit coordinates: x to the right, y down, both 0..1.
bool InRoundedSquare(double x, double y, double radius)
{
    const double dx = std::max({radius - x, 0.0, x - (1 - radius)});
    const double dy = std::max({radius - y, 0.0, y - (1 - radius)});
    return dx * dx + dy * dy <= radius * radius;
}

bool InCircle(double x, double y, double cx, double cy, double r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

constexpr double kHorizon = 0.6;

/// The road narrows from the bottom edge to a point above the horizon.
bool OnRoad(double x, double y)
{
    if (y < kHorizon) return false;
    const double t = (y - kHorizon) / (1 - kHorizon); // 0 at the horizon, 1 at the bottom
    const double half = 0.06 + 0.36 * t;
    return std::abs(x - 0.5) <= half;
}

bool OnDash(double x, double y)
{
    if (y < kHorizon + 0.02) return false;
    const double t = (y - kHorizon) / (1 - kHorizon);
    const double half = 0.004 + 0.018 * t;
    const double stripe = std::fmod(std::log(1 + 8 * t) * 3.2, 1.0); // dashes grow towards the viewer
    return std::abs(x - 0.5) <= half && stripe < 0.5;
}

/// The wall across the road, red with a white band.
int Wall(double x, double y)
{
    if (x < 0.3 || x > 0.7 || y < 0.66 || y > 0.76) return 0;
    return y > 0.695 && y < 0.725 ? 2 : 1;
}

/// The jump's arc (dots along a parabola from lower left over the wall to lower right).
bool OnArc(double x, double y)
{
    for (int i = 0; i <= 12; ++i) {
        const double u = i / 12.0;
        const double ax = 0.24 + 0.52 * u;
        const double ay = 0.88 - 0.54 * 4 * u * (1 - u);
        if (u > 0.3 && u < 0.72) continue; // the runner sits there
        if (InCircle(x, y, ax, ay, 0.018)) return true;
    }
    return false;
}

Rgba Shade(double x, double y)
{
    const Rgba skyTop{0.22, 0.56, 0.95, 1}, skyLow{1.0, 0.78, 0.48, 1};
    const Rgba grassFar{0.42, 0.72, 0.30, 1}, grassNear{0.24, 0.58, 0.22, 1};
    const Rgba road{0.36, 0.37, 0.42, 1}, white{1, 1, 1, 1}, red{0.88, 0.2, 0.18, 1};
    const Rgba body{1.0, 0.55, 0.1, 1}, rider{0.2, 0.25, 0.55, 1}, sun{1.0, 0.95, 0.7, 1};

    Rgba c = y < kHorizon ? Lerp(skyTop, skyLow, y / kHorizon) : Lerp(grassFar, grassNear, (y - kHorizon) / 0.4);
    if (InCircle(x, y, 0.78, 0.2, 0.09)) c = Mix(c, sun, 0.9);
    if (OnRoad(x, y)) c = road;
    if (OnDash(x, y)) c = white;
    if (const int w = Wall(x, y)) c = w == 2 ? white : red;
    if (OnArc(x, y)) c = Mix(c, white, 0.9);
    // The runner at the top of its leap: a round body, a rider on top, a bright eye.
    if (InCircle(x, y, 0.52, 0.34, 0.115)) c = body;
    if (InCircle(x, y, 0.49, 0.2, 0.06)) c = rider;
    if (InCircle(x, y, 0.58, 0.31, 0.028)) c = white;
    if (InCircle(x, y, 0.59, 0.31, 0.013)) c = Rgba{0.1, 0.1, 0.1, 1};
    return c;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "packaging/leapriders.png";
    const int size = argc > 2 ? std::atoi(argv[2]) : 256;
    if (argc > 3 || size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: gen_icon [OUT.png] [SIZE 16..1024]\n");
        return 2;
    }
    constexpr int kSub = 4; // samples per pixel along each axis, for smooth edges
    std::vector<uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const double x = (px + (sx + 0.5) / kSub) / size;
                    const double y = (py + (sy + 0.5) / kSub) / size;
                    if (!InRoundedSquare(x, y, 0.18)) continue;
                    const Rgba c = Shade(x, y);
                    r += c.r, g += c.g, b += c.b, a += 1;
                }
            uint8_t* p = &pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + px) * 4];
            const double n = kSub * kSub;
            // Colour averaged over covered samples; alpha is the coverage.
            p[0] = static_cast<uint8_t>(std::lround(a > 0 ? 255 * r / a : 0));
            p[1] = static_cast<uint8_t>(std::lround(a > 0 ? 255 * g / a : 0));
            p[2] = static_cast<uint8_t>(std::lround(a > 0 ? 255 * b / a : 0));
            p[3] = static_cast<uint8_t>(std::lround(255 * a / n));
        }
    if (!stbi_write_png(out.c_str(), size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "gen_icon: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s  %dx%d\n", out.c_str(), size, size);
    return 0;
}
