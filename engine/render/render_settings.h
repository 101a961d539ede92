#pragma once
// The scene's environment, global as in the engines the game was designed for: the sky
// material, ambient light and distance fog. The track sets the sky and fog colour per theme.
#include <memory>

#include "engine/core/math.h"

namespace engine
{
class Material;

enum class FogMode
{
    Linear,            ///< from fogStartDistance (none) to fogEndDistance (full)
    Exponential,       ///< 1 - exp(-density * d)
    ExponentialSquared ///< 1 - exp(-(density * d)^2)
};

struct RenderSettings
{
    static inline std::shared_ptr<Material> skybox; ///< drawn by cameras that clear to the sky
    static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1.f};
    static inline float ambientIntensity = 1;
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    static inline FogMode fogMode = FogMode::Linear;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0; ///< world units from the camera
    static inline float fogEndDistance = 300;
    /// Fog amount in [0, 1] at a distance from the camera under the current settings.
    static float FogFactor(float distance);
    /// Back to the defaults above (tests, a new game).
    static void Reset();
};
} // namespace engine
