#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine
{
Vector3 Light::Direction() const { return transform().Forward(); }

void Light::OnEnable() { RenderSystem::Of(world()).Add(*this); }
void Light::OnDisable() { RenderSystem::Of(world()).Remove(*this); }
} // namespace engine
