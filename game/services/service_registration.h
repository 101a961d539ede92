#pragma once
namespace engine
{
class ComponentRegistry;
}

/// Registers the start-up, configuration, attribution, ad pacing and analytics singletons
/// for content files (the start-up scene holds the GameManager).
void RegisterServiceComponents(engine::ComponentRegistry& registry);
