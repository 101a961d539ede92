#include "game/util/math_utils.h"

#include <cmath>

namespace Ravo
{
float MathUtils::Clamp360(float angle)
{
    if (!std::isfinite(angle)) return std::isnan(angle) ? angle : 0.f;
    // Far from the range, whole turns by fmod (subtracting 360 at a time would never end once
    // 360 is below the float's step); the loops then give the exact edges.
    if (std::fabs(angle) > 36000.f) {
        const bool positive = angle > 0;
        angle = std::fmod(angle, 360.f);
        if (angle == 0.f) return positive ? 360.f : 0.f;
    }
    while (angle < 0) angle += 360.f;
    while (angle > 360.f) angle -= 360.f;
    return angle;
}
} // namespace Ravo
