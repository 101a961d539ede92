#pragma once
// Registers the gradient background and the shadow casters with the content registry (call
// once at start; calling again is harmless).
namespace engine
{
class ComponentRegistry;
}

void RegisterPresentationRenderComponents(engine::ComponentRegistry& registry);
