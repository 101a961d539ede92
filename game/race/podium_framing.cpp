#include "game/race/podium_framing.h"

#include <algorithm>
#include <limits>

namespace
{
/// One axis of the fit, axis 0 across or 1 up: points in the camera's frame (z ahead) must
/// project between lo and hi (clip space, -1..1) with the scale s = 1 / projection. Returns
/// the distance back the axis needs.
float BackOff(std::span<const engine::Vector3> c, int axis, float s, float lo, float hi)
{
    // For every pair: a_i - hi s (z_i + d) <= a_j - lo s (z_j + d).
    float d = 0;
    for (const engine::Vector3& i : c)
        for (const engine::Vector3& j : c)
            d = std::max(d, (i[axis] - j[axis] - s * (hi * i.z - lo * j.z)) / (s * (hi - lo)));
    return d;
}

/// The shift along the axis that centres the points in lo..hi once the camera stands d back.
float Shift(std::span<const engine::Vector3> c, int axis, float s, float lo, float hi, float d)
{
    float low = -std::numeric_limits<float>::max(), high = std::numeric_limits<float>::max();
    for (const engine::Vector3& p : c) {
        low = std::max(low, p[axis] - hi * s * (p.z + d));
        high = std::min(high, p[axis] - lo * s * (p.z + d));
    }
    return (low + high) / 2;
}
} // namespace

engine::Vector3 FramePoints(const engine::Vector3& from, const engine::Quaternion& rotation, float projX, float projY,
                            std::span<engine::Vector3> points, const engine::Rect& view)
{
    if (points.empty() || projX <= 0 || projY <= 0 || view.width <= 0 || view.height <= 0) return from;
    const engine::Quaternion toCamera = glm::inverse(rotation);
    float nearest = std::numeric_limits<float>::max();
    for (engine::Vector3& p : points) {
        p = toCamera * (p - from);
        nearest = std::min(nearest, p.z);
    }
    const float ahead = std::max(0.f, 1 - nearest); // every point at least a unit in front
    for (engine::Vector3& p : points) p.z += ahead;
    const float x0 = 2 * view.x - 1, x1 = 2 * view.XMax() - 1;
    const float y0 = 2 * view.y - 1, y1 = 2 * view.YMax() - 1;
    const float sx = 1 / projX, sy = 1 / projY;
    const float back = std::max(BackOff(points, 0, sx, x0, x1), BackOff(points, 1, sy, y0, y1));
    const engine::Vector3 move{Shift(points, 0, sx, x0, x1, back), Shift(points, 1, sy, y0, y1, back), -(back + ahead)};
    return from + rotation * move;
}
