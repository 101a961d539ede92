#pragma once
// Registers every component of the race with the component registry (content loading,
// copies, tuning). Call once at start-up, after the engine's own registrations.
namespace engine
{
class ComponentRegistry;
}

void RegisterRaceComponents(engine::ComponentRegistry& registry);
