#include "game/data/data_registration.h"

#include "engine/assets/component_registry.h"
#include "game/data/event_manager.h"
#include "game/data/preference.h"
#include "game/data/profile.h"
#include "game/data/statistics.h"

void RegisterDataComponents(engine::ComponentRegistry& registry)
{
    registry.Register<Profile>("Profile");
    registry.Register<Preference>("Preference");
    registry.Register<Statistics>("Statistics");
    registry.Register<EventManager>("EventManager");
}
