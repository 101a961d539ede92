#include "game/content/asset_manager.h"

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/content/level_list.h"
#include "game/data/profile.h"
#include "game/race/character.h"
#include "game/race/environment_data.h"
#include "game/race/prefab_util.h"
#include "game/race/rider.h"

namespace
{
const std::vector<LevelData>& NoLevels()
{
    static const std::vector<LevelData> none;
    return none;
}

/// The model at path when its root carries a T; null (logged when the file exists) otherwise.
template <class T>
const engine::Prefab* ModelWith(const std::string& path, const char* what)
{
    // A name with no model is normal ("Random" asks for a random one): no log line for it.
    if (!engine::Resources::Exists(path)) return nullptr;
    const engine::Prefab* prefab = engine::Resources::LoadPrefab(path);
    if (!prefab) return nullptr; // the loader has named the fault
    if (!PrefabRootComponent<T>(*prefab)) {
        engine::Log::Errorf("[AssetManager] '{}': the root carries no {}; not used as a {} model", path, what, what);
        return nullptr;
    }
    return prefab;
}

/// True when the prefab's root carries a collider that is not a trigger.
bool RootHasSolidCollider(const engine::Prefab& prefab)
{
    if (prefab.Roots().empty()) return false;
    const engine::Prefab::Node& root = prefab.Nodes()[static_cast<std::size_t>(prefab.Roots().front())];
    for (const auto& slot : root.components)
        if (const auto* c = dynamic_cast<const engine::Collider*>(slot.proto.get()); c && !c->IsTrigger()) return true;
    return false;
}
} // namespace

void AssetManager::LoadLevelData()
{
    if (levelList) return;
    if (!engine::Resources::Exists(LevelFileName)) {
        engine::Log::Errorf("[AssetManager] no level file '{}' among the content; playing the built-in level",
                            LevelFileName);
        return;
    }
    const std::string text = engine::Resources::LoadText(LevelFileName, engine::FileLimits::kLevelFile);
    const std::string file = engine::Resources::Resolve(LevelFileName);
    LevelFileRead read = LevelFile::Parse(text);
    for (const std::string& p : read.problems) engine::Log::Errorf("[AssetManager] {}: {}", file, p);
    if (!read.list) {
        engine::Log::Errorf("[AssetManager] {} is not a level file; playing the built-in level", file);
        return;
    }
    levelList = std::move(read.list->levelList);
    if (levelList->empty()) engine::Log::Errorf("[AssetManager] {} holds no level; playing the built-in level", file);
}

const std::vector<LevelData>& AssetManager::LevelList()
{
    LoadLevelData();
    return levelList ? *levelList : NoLevels();
}

std::size_t AssetManager::LevelIndex(int level, std::size_t count)
{
    if (count == 0) return 0;
    const int64_t r = (static_cast<int64_t>(level) - 1) % static_cast<int64_t>(count);
    return r < 0 ? 0 : static_cast<std::size_t>(r);
}

const LevelData& AssetManager::LevelData()
{
    const std::vector<::LevelData>& levels = LevelList();
    if (levels.empty()) {
        if (levelList) engine::Log::Error("[AssetManager] the level file holds no level; playing the built-in level");
        return BuiltInLevel();
    }
    const Profile* profile = Profile::Instance();
    const int level = profile ? profile->Level() : 1;
    return levels[LevelIndex(level, levels.size())];
}

const LevelData& AssetManager::BuiltInLevel()
{
    static const ::LevelData level = [] {
        ::LevelData l; // a new record: Beach, a medium and a high wall, four bots
        l.levelName = "built-in";
        return l;
    }();
    return level;
}

void AssetManager::SetLevelList(std::vector<::LevelData> levels) { levelList = std::move(levels); }

void AssetManager::ForgetLevelList() { levelList.reset(); }

const engine::Prefab* AssetManager::GetPet(const std::string& petName) const
{
    const std::string path = "Pets/" + petName;
    const engine::Prefab* prefab = ModelWith<Character>(path, "Character");
    if (!prefab) return nullptr;
    // A runner moves by its body and stands on its solid collider; without either it would
    // stand still or drop through the track, and a race it is in could never end.
    const char* missing = !PrefabRootComponent<engine::Rigidbody>(*prefab) ? "Rigidbody"
                          : !RootHasSolidCollider(*prefab)                 ? "solid collider"
                                                                           : nullptr;
    if (missing) {
        engine::Log::Errorf("[AssetManager] '{}': the root carries no {}; not used as a Character model", path,
                            missing);
        return nullptr;
    }
    return prefab;
}

const engine::Prefab* AssetManager::GetRider(const std::string& riderName) const
{
    return ModelWith<Rider>("Rider/" + riderName, "Rider");
}

const EnvironmentData* AssetManager::GetEnvironment(const std::string& environmentName) const
{
    if (!engine::Resources::Exists("Environments/" + environmentName + "Data")) return nullptr;
    return EnvironmentData::Find(environmentName);
}
