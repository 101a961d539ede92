#pragma once
// Sine and cosine for the animation hot path: one range reduction and a short polynomial,
// within 4e-6 of std::sin over any argument a clip produces, and several times faster.
#include <cmath>

namespace engine::fasttrig
{
/// floor() without the library call the baseline instruction set needs for it.
inline float Floor(float x)
{
    if (!(std::fabs(x) < 8388608.f)) return std::floor(x); // large or not finite: already whole
    const float t = static_cast<float>(static_cast<int>(x));
    return t > x ? t - 1.f : t;
}

/// sin(2 pi x): x in turns.
inline float SinTurns(float x)
{
    x -= Floor(x + 0.5f); // [-0.5, 0.5)
    if (x > 0.25f)
        x = 0.5f - x;
    else if (x < -0.25f)
        x = -0.5f - x; // [-0.25, 0.25]: a quarter turn either way
    const float y = x * 6.28318530718f;
    const float y2 = y * y;
    return y * (1.f + y2 * (-1.f / 6 + y2 * (1.f / 120 + y2 * (-1.f / 5040 + y2 * (1.f / 362880)))));
}

/// cos(2 pi x): x in turns.
inline float CosTurns(float x) { return SinTurns(x + 0.25f); }

/// sin and cos of 2 pi x together, sharing one range reduction.
inline void SinCosTurns(float x, float& s, float& c)
{
    x -= Floor(x + 0.5f); // [-0.5, 0.5)
    float sign = 1.f;     // cos changes sign when folded across a quarter turn; sin does not
    float r = x;
    if (r > 0.25f) {
        r = 0.5f - r;
        sign = -1.f;
    } else if (r < -0.25f) {
        r = -0.5f - r;
        sign = -1.f;
    }
    const float y = r * 6.28318530718f;
    const float y2 = y * y;
    s = y * (1.f + y2 * (-1.f / 6 + y2 * (1.f / 120 + y2 * (-1.f / 5040 + y2 * (1.f / 362880)))));
    c = sign * (1.f + y2 * (-0.5f + y2 * (1.f / 24 + y2 * (-1.f / 720 + y2 * (1.f / 40320 + y2 * (-1.f / 3628800))))));
}
} // namespace engine::fasttrig
