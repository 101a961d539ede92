#pragma once
namespace engine
{
class ComponentRegistry;
}

/// Registers the developer tools for content files (in every build; outside a developer
/// build the tools switch themselves off).
void RegisterDevtoolsComponents(engine::ComponentRegistry& registry);
