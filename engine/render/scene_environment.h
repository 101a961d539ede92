#pragma once
// Puts a scene's sky, ambient light and fog into RenderSettings when it becomes enabled, so a
// scene file can carry its environment. Game code may change RenderSettings afterwards (the
// track sets each theme's sky and fog colour).
#include <memory>

#include "engine/core/component.h"
#include "engine/render/render_settings.h"

namespace engine
{
class Material;

class SceneEnvironment : public Component
{
public:
    std::shared_ptr<Material> skybox;
    Color ambientLight{0.21f, 0.23f, 0.26f, 1.f};
    float ambientIntensity = 1;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    /// Writes these values into RenderSettings.
    void Apply() const;
    void OnEnable() override { Apply(); }
};
} // namespace engine
