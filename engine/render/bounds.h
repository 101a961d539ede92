#pragma once
// Axis-aligned box in world or mesh space: what culling and the mesh helpers work with.
#include <algorithm>

#include "engine/core/math.h"

namespace engine
{
struct Bounds
{
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0}; ///< half size along each axis

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.f; }

    void Encapsulate(const Vector3& p)
    {
        const Vector3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
        *this = FromMinMax(mn, mx);
    }
    bool Contains(const Vector3& p) const
    {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& o) const
    {
        const Vector3 d = glm::abs(o.center - center), e = o.extents + extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    /// The box around this box moved by an affine matrix (exact for the transformed corners).
    Bounds Transformed(const Matrix4& m) const
    {
        const Vector3 c = Vector3(m * Vector4(center, 1.f));
        Vector3 e{0, 0, 0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
};
} // namespace engine
