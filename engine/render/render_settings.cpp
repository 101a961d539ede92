#include "engine/render/render_settings.h"

#include <cmath>

#include "engine/render/material.h"

namespace engine
{
float RenderSettings::FogFactor(float d)
{
    if (!fog) return 0.f;
    switch (fogMode) {
    case FogMode::Linear: {
        const float span = fogEndDistance - fogStartDistance;
        if (span <= 0) return d >= fogEndDistance ? 1.f : 0.f;
        return math::Clamp01((d - fogStartDistance) / span);
    }
    case FogMode::Exponential: return math::Clamp01(1.f - std::exp(-fogDensity * d));
    case FogMode::ExponentialSquared: {
        const float k = fogDensity * d;
        return math::Clamp01(1.f - std::exp(-k * k));
    }
    }
    return 0.f;
}

void RenderSettings::Reset()
{
    skybox.reset();
    ambientLight = {0.21f, 0.23f, 0.26f, 1.f};
    ambientIntensity = 1;
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.f};
    fogMode = FogMode::Linear;
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
}
} // namespace engine
