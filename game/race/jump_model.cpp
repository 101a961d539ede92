#include "game/race/jump_model.h"

#include <algorithm>
#include <cmath>

namespace JumpModel
{
engine::Vector2 Position(float angle, float v0, float t)
{
    const float r = angle * DegToRad;
    const float x = v0 * std::cos(r) * t;
    const float y = v0 * std::sin(r) * t - 10.f * t * t;
    return {x, y};
}

engine::Vector2 Velocity(float angle, float v0, float t)
{
    const float r = angle * DegToRad;
    return {v0 * std::cos(r), v0 * std::sin(r) - 20.f * t};
}

float ApexHeight(float angle, float v0)
{
    const float s = std::sin(angle * DegToRad);
    return v0 * v0 * s * s / 40.f;
}

float FlightTime(float angle, float v0, float startH)
{
    const float r = angle * DegToRad;
    const float h = ApexHeight(angle, v0);
    return v0 * std::sin(r) / 20.f + std::sqrt(2.f * (startH + h) / 20.f);
}

float PlayedDuration(float angle, float jumpTime, const JumpFactors& factors)
{
    const float factor = angle > 60.f ? factors.high : angle > 40.f ? factors.mid : factors.low;
    return factor * jumpTime;
}

int RoundHalfToEven(float v)
{
    const float fl = std::floor(v);
    const float diff = v - fl;
    int n = static_cast<int>(fl);
    if (diff > 0.5f || (diff == 0.5f && (n % 2) != 0)) ++n;
    return n;
}

int PreviewPointsUncapped(float jumpTime) { return RoundHalfToEven(jumpTime * static_cast<float>(lineLOD)); }

int PreviewPointCount(float jumpTime) { return std::min(PreviewPointsUncapped(jumpTime), MaxPreviewPoints); }

float PreviewPointTime(int i, int m, float jumpTime)
{
    // A one-point line would divide by zero; it sits at the first point's time.
    const float frac = m > 1 ? static_cast<float>(i) / static_cast<float>(m - 1) : 0.f;
    return PreviewTimeOffset + frac * jumpTime;
}
} // namespace JumpModel
