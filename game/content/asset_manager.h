#pragma once
// Content by name: the level file with its level rotation, and the pet, rider and theme
// models the race is assembled from.
//
//   const LevelData& level = AssetManager::LevelData();            // the current level's record
//   const engine::Prefab* pet = AssetManager::Instance()->GetPet("Zebra");  // Pets/Zebra or null
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/race/level_data.h"
#include "game/util/singleton.h"

namespace engine
{
class Prefab;
}
class EnvironmentData;

class AssetManager : public Singleton<AssetManager>
{
public:
    /// Resource name of the level file (assets/LevelList.json).
    static constexpr const char* LevelFileName = "LevelList";
    /// Folder of the sound clips below the content folder (assets/Audio).
    static constexpr const char* SoundFolder = "Audio";

    /// Reads the level file once per process. A missing file leaves the list unset (the next
    /// use tries again); a file that is not a level file is reported and also leaves it unset.
    static void LoadLevelData();
    /// The levels of the file (empty while there is none).
    static const std::vector<::LevelData>& LevelList();
    /// The record of the current level (Profile level, rotated through the list); the
    /// built-in level, with an error, while the file is missing or holds no level.
    static const ::LevelData& LevelData();
    /// Entry played at a level number: (level - 1) mod count, a negative remainder raised to 0.
    static std::size_t LevelIndex(int level, std::size_t count);
    /// The one level the game plays without a level file.
    static const ::LevelData& BuiltInLevel();

    /// Replaces the levels for the rest of the process (tools, tests).
    static void SetLevelList(std::vector<::LevelData> levels);
    /// Forgets the levels; the next use reads the file again.
    static void ForgetLevelList();

    /// The pet model "Pets/" + name (its root carries a Character), or null.
    const engine::Prefab* GetPet(const std::string& petName) const;
    /// The rider model "Rider/" + name (its root carries a Rider), or null.
    const engine::Prefab* GetRider(const std::string& riderName) const;
    /// The theme record "Environments/" + name + "Data", or null.
    const EnvironmentData* GetEnvironment(const std::string& environmentName) const;

private:
    static inline std::optional<std::vector<::LevelData>> levelList;
};
