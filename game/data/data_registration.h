#pragma once
namespace engine
{
class ComponentRegistry;
}

/// Registers the profile, settings, statistics and event bus singletons for content files.
void RegisterDataComponents(engine::ComponentRegistry& registry);
