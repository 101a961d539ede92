#include "engine/render/scene_environment.h"

#include "engine/render/material.h"

namespace engine
{
void SceneEnvironment::Apply() const
{
    RenderSettings::skybox = skybox;
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
}
} // namespace engine
