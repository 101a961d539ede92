#pragma once
// A polyline through an ordered list of points, in world space or in the object's space, with
// a width and a colour that run from the start to the end.
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine
{
class LineRenderer : public Renderer
{
public:
    LineRenderer() : Renderer(RendererKind::Line) { shadowCastingMode = ShadowCastingMode::Off; }

    bool useWorldSpace = true; ///< points are world positions; otherwise in the object's space
    bool loop = false;         ///< joins the last point back to the first
    float startWidth = 0.1f;   ///< world units
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int PositionCount() const { return static_cast<int>(points_.size()); }
    /// Grows with points at the origin or drops points from the end; no allocation once the
    /// line has held that many points.
    void SetPositionCount(int n);
    /// Out-of-range indices are ignored (with a log line).
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> points);
    const std::vector<Vector3>& Positions() const { return points_; }
    /// Point i in world space, whichever space the points are in.
    Vector3 WorldPosition(int index) const;
    /// Width at a fraction t in [0, 1] of the line.
    float WidthAt(float t) const { return math::Lerp(startWidth, endWidth, t); }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

    Bounds WorldBounds() const override;

    /// The points as a member, for the content registry.
    static constexpr auto PositionsMember() { return &LineRenderer::points_; }

private:
    std::vector<Vector3> points_;
};
} // namespace engine
