#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine
{
void LineRenderer::SetPositionCount(int n) { points_.resize(static_cast<std::size_t>(std::max(n, 0)), Vector3(0)); }

void LineRenderer::SetPosition(int index, const Vector3& p)
{
    if (index < 0 || index >= PositionCount()) {
        Log::Errorf("line renderer on '{}': point {} is outside 0..{}", gameObject().Name(), index,
                    PositionCount() - 1);
        return;
    }
    points_[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= PositionCount()) return Vector3(0);
    return points_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> points) { points_.assign(points.begin(), points.end()); }

Vector3 LineRenderer::WorldPosition(int index) const
{
    const Vector3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::WorldBounds() const
{
    if (points_.empty()) return Bounds(transform().Position(), Vector3(0));
    Bounds b(WorldPosition(0), Vector3(0));
    for (int i = 1; i < PositionCount(); ++i) b.Encapsulate(WorldPosition(i));
    const float w = std::max(startWidth, endWidth) * 0.5f;
    b.extents += Vector3(w);
    return b;
}
} // namespace engine
