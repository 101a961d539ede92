#pragma once
namespace engine
{
class ComponentRegistry;
}

/// Registers the coin counters, the result screen's coins and the shop for content files.
void RegisterRewardComponents(engine::ComponentRegistry& registry);
