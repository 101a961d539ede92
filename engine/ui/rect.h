#pragma once
// An axis-aligned rectangle: position of its lower-left corner and its size, y up.
#include <algorithm>

#include "engine/core/math.h"

namespace engine
{
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    /// Lower and left edges belong to the rect, upper and right edges do not.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Rect Intersect(const Rect& o) const
    {
        const Vector2 lo = glm::max(Min(), o.Min());
        const Vector2 hi = glm::max(lo, glm::min(Max(), o.Max()));
        return MinMax(lo, hi);
    }
    Rect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
    bool operator==(const Rect&) const = default;
};
} // namespace engine
