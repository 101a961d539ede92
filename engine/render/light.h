#pragma once
// A light of the scene. The game uses one directional light (the sun) plus the ambient colour
// of RenderSettings; point and spot lights are there for content that wants them.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine
{
enum class LightType
{
    Directional, ///< shines along the object's +z
    Point,
    Spot
};

enum class LightShadows
{
    None,
    Hard,
    Soft
};

class Light : public Component
{
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;     ///< world units (point, spot)
    float spotAngle = 30; ///< full cone angle, degrees (spot)
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    uint32_t cullingMask = ~0u; ///< layers it lights

    /// World direction the light travels (directional and spot).
    Vector3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    int slot_ = -1;
};
} // namespace engine
