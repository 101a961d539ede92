#pragma once
// Screen shapes the layout tests run through, the size rule every control keeps, and how the
// tests compare and print the rectangles they measure.
#include <sstream>
#include <string>

#include "engine/ui/rect.h"

namespace testsupport
{
/// A window size by name ("9:16", "360x1000").
struct ScreenShape
{
    const char* name;
    int width, height;
};

/// Smallest side of a control, in reference units of its canvas: a fingertip.
inline constexpr float kMinControl = 88;

/// "(x, y wxh)" for a failure message.
inline std::string Describe(const engine::Rect& r)
{
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
    return s.str();
}

/// Whether two rectangles share more than half a pixel each way.
inline bool Overlap(const engine::Rect& a, const engine::Rect& b)
{
    const engine::Rect i = a.Intersect(b);
    return i.width > 0.5f && i.height > 0.5f;
}
} // namespace testsupport
