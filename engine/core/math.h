#pragma once
// Vector and rotation types of the engine. The frame is left-handed: x along the track,
// y up, z across; Euler angles are degrees applied about z, then x, then y (yaw outermost).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine
{
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color
{
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t);
};

namespace math
{
constexpr float Pi = 3.14159265358979f;
constexpr float Deg2Rad = Pi / 180.f;
constexpr float Rad2Deg = 180.f / Pi;

/// Rotation from Euler angles in degrees (z, then x, then y).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
/// Euler angles in degrees, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Rotation that looks along forward (+z) with up as near to +y as it can.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float Clamp01(float v);
/// Smallest signed difference b - a of two angles in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
bool Approximately(float a, float b);
} // namespace math
} // namespace engine
