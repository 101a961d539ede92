#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine
{
Color Color::Lerp(const Color& a, const Color& b, float t)
{
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math
{
Quaternion AngleAxis(float degrees, const Vector3& axis)
{
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quaternion Euler(const Vector3& d)
{
    const Quaternion qx = AngleAxis(d.x, {1, 0, 0});
    const Quaternion qy = AngleAxis(d.y, {0, 1, 0});
    const Quaternion qz = AngleAxis(d.z, {0, 0, 1});
    return qy * qx * qz;
}

static float Wrap360(float deg)
{
    deg = std::fmod(deg, 360.f);
    if (deg < 0) deg += 360.f;
    if (deg >= 360.f) deg -= 360.f;
    // Round tiny residues so 359.99999 of a clean angle reads as 0.
    if (std::fabs(deg - 360.f) < 1e-4f) deg = 0;
    return deg;
}

Vector3 ToEuler(const Quaternion& qIn)
{
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn)); // m[col][row]
    auto at = [&](int row, int col) { return m[col][row]; };
    const float sx = std::clamp(-at(1, 2), -1.f, 1.f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn)
{
    if (glm::length(forwardIn) < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 f = glm::normalize(forwardIn);
    Vector3 r = glm::cross(upIn, f); // left-handed: right = up x forward
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: images of x, y, z
    return glm::normalize(glm::quat_cast(m));
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

float DeltaAngle(float a, float b)
{
    float d = std::fmod(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

bool Approximately(float a, float b)
{
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
} // namespace math
} // namespace engine
