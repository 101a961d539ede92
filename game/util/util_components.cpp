#include "game/util/util_components.h"

#include "engine/assets/component_registry.h"
#include "game/util/string_list.h"

void RegisterUtilComponents(engine::ComponentRegistry& registry)
{
    registry.Register<Ravo::StringList>("StringList").LR_FIELD(Ravo::StringList, strings);
}
