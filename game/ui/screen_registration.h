#pragma once
namespace engine
{
class ComponentRegistry;
}

/// Registers the scene manager, screen bases, shields and dialog animations for content files.
void RegisterScreenComponents(engine::ComponentRegistry& registry);
