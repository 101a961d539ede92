#include "game/race/environment_data.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "game/race/floor.h"
#include "game/race/prefab_util.h"

const EnvironmentData* EnvironmentData::Find(const std::string& environmentName)
{
    const std::string path = "Environments/" + environmentName + "Data";
    const engine::Prefab* prefab = engine::Resources::LoadPrefab(path);
    if (!prefab) return nullptr; // the loader has named the missing file
    const EnvironmentData* env = PrefabRootComponent<EnvironmentData>(*prefab);
    if (!env) engine::Log::Errorf("[EnvironmentData] '{}': the root carries no EnvironmentData", path);
    return env;
}

const std::vector<const engine::Prefab*>& EnvironmentData::Floors() const
{
    if (floorsLoaded_) return floorPrefabs_;
    floorsLoaded_ = true;
    for (const std::string& name : floors) {
        const engine::Prefab* p = engine::Resources::LoadPrefab(name);
        if (!p) continue;
        if (!PrefabRootComponent<Floor>(*p)) {
            engine::Log::Errorf("[EnvironmentData] floor template '{}': the root carries no Floor; skipped", name);
            continue;
        }
        floorPrefabs_.push_back(p);
    }
    return floorPrefabs_;
}
