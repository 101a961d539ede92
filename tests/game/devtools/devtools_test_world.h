#pragma once
// A world for the developer tools: a data folder of the test's own (save file, preferences),
// a scene manager whose "Gameplay" unit is a screen built in code (with whatever tools a test
// puts in it), scripted input on a 1080 x 1920 screen, and a level file of levelCount levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#include "engine/core/app_paths.h"
#include "engine/core/content_unit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/preference_store.h"
#include "game/content/asset_manager.h"
#include "game/data/profile.h"
#include "game/ui/scene_base.h"
#include "game/ui/scene_manager.h"
#include "game/util/singleton.h"

namespace devtest
{
/// A folder removed when the test ends.
class TempFolder
{
public:
    TempFolder()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "lr_devtools_XXXXXX").string();
        if (::mkdtemp(dir.data())) path_ = dir;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class DevtoolsWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        oldDataDir_ = engine::AppPaths::DataDir();
        engine::AppPaths::SetDataDir(data_.Path());
        w.SetUnitLoader([this](engine::World& world, engine::ContentUnit& unit) {
            ++loads[unit.Name()];
            auto& root = world.CreateObject(unit.Name());
            auto& scene = root.AddComponent<Ravo::Scene>();
            scene.aliveAfterClose = false;
            if (unit.Name() == "Gameplay" && fillRace) fillRace(world, root);
            return true;
        });
        sm = &w.CreateObject("SceneManager").AddComponent<Ravo::SceneManager>();
    }
    void TearDown() override
    {
        AssetManager::ForgetLevelList();
        engine::AppPaths::SetDataDir(oldDataDir_);
    }

    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) w.Step(1.f / 60);
    }
    /// Frames until the scene manager has nothing left to do.
    void Idle(int maxFrames = 120)
    {
        for (int i = 0; i < maxFrames && (sm->Busy() || sm->PendingActions()); ++i) Frames();
        Frames(2);
    }
    /// Opens the race screen and waits for it.
    void OpenRace()
    {
        AssetManager::SetLevelList(std::vector<LevelData>(levelCount));
        sm->OpenScene(Ravo::SceneID::Gameplay);
        Idle();
    }
    engine::ScriptedInput& In() { return engine::InputSystem::Of(w).Scripted(); }
    Profile& Player() { return *Profile::Instance(); }

    devtest::TempFolder data_;
    engine::World w;
    Ravo::SceneManager* sm = nullptr;
    std::map<std::string, int> loads;
    /// Puts tools into each race unit as it loads.
    std::function<void(engine::World&, engine::SceneObject& root)> fillRace;
    std::size_t levelCount = 0; ///< levels of the level file, set when the race opens

private:
    std::string oldDataDir_;
};
} // namespace devtest
