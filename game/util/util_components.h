#pragma once
// Registers the shared utility components with the content registry (call once at start;
// calling again is harmless).
namespace engine
{
class ComponentRegistry;
}

void RegisterUtilComponents(engine::ComponentRegistry& registry);
