#include "game/devtools/devtools_startup.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/devtools/component_tuner.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/ravo_debug.h"

void AddDevtoolsStartup(engine::World& world)
{
    if (!devtools::kDeveloperBuild) return;
    engine::SceneObject& obj = world.CreateObject("DevTools");
    obj.AddComponent<Ravo::RavoDebug>();
    obj.AddComponent<ComponentTuner>();
    world.DontDestroyOnLoad(obj);
}
