#pragma once
// Numbers of JSON content as floats. JSON holds doubles: 1e39 is a valid number with no float
// of its own, and a plain conversion makes it an infinity that spreads through a pose, a race
// or a file written back (where it comes out as null). Readers take floats through here and
// refuse such a number like a value of the wrong type, keeping their default.
#include <nlohmann/json.hpp>

#include <cmath>

namespace engine
{
/// j as a float; false (out unchanged) when j is no number or beyond a float's range.
inline bool JsonFloat(const nlohmann::json& j, float& out)
{
    if (!j.is_number()) return false;
    const float f = static_cast<float>(j.get<double>()); // IEEE: beyond the range gives an infinity
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

/// True when j is a number a float holds.
inline bool IsJsonFloat(const nlohmann::json& j)
{
    float f = 0;
    return JsonFloat(j, f);
}
} // namespace engine
