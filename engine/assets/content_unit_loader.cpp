#include "engine/assets/content_unit_loader.h"

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/content_unit.h"
#include "engine/core/world.h"

namespace engine
{
bool LoadContentUnitFromAssets(World& world, ContentUnit& unit)
{
    const Prefab* scene = Resources::LoadScene(unit.Name());
    if (!scene) return false;
    // The world has opened a batch and routes new objects into the unit being loaded.
    InstantiateAll(*scene, world);
    return true;
}

void InstallContentUnitLoader(World& world) { world.SetUnitLoader(&LoadContentUnitFromAssets); }
} // namespace engine
