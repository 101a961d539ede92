// Start-up from a damaged start-up unit: the services still start and the race is asked for.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/app/services_options.h"
#include "game/data/data_test_support.h"
#include "game/services/game_manager.h"
#include "support/game_run_test.h"

namespace
{
// Boots the services in a bare world whose assets root is a temporary folder with nothing in it
// but an edited start-up unit. The fixture swaps the process-wide assets root and puts the source
// assets back afterwards. The test writes the unit, hooks the request for the race scene and steps
// the world until that hook fires.
class DamagedStartupUnit : public GameRunTest
{
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_startup_XXXXXX").string();
        // mkdtemp fills in the X's inside the buffer itself, so the name is copied to content_
        // only after the call.
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        content_ = tmpl;
        std::filesystem::create_directory(content_ + "/scenes");
        engine::AppPaths::SetAssetsRoot(content_);
        engine::Resources::ClearCache();
    }
    void TearDown() override
    {
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        engine::Resources::ClearCache();
        // With an error code the removal doesn't throw, so the base TearDown below still runs.
        std::error_code ec;
        std::filesystem::remove_all(content_, ec);
        GameRunTest::TearDown();
    }
    /// The shipped start-up unit without its GameManager component.
    void WriteUnitWithoutGameManager()
    {
        nlohmann::json unit;
        std::ifstream(std::string(LR_SOURCE_ASSETS) + "/scenes/GameManager.json") >> unit;
        for (auto& obj : unit["objects"]) {
            auto& list = obj["components"];
            // erase already returns the next element, so the iterator moves on only past a
            // component that stays.
            for (auto it = list.begin(); it != list.end();)
                it = it->value("type", std::string()) == "GameManager" ? list.erase(it) : it + 1;
        }
        std::ofstream(content_ + "/scenes/GameManager.json") << unit.dump();
        engine::Resources::ClearCache();
    }
    std::string content_;
    TempDataDir data_;
};
} // namespace

TEST_F(DamagedStartupUnit, AUnitWithoutItsGameManagerStillStartsTheServicesAndAsksForTheRace)
{
    WriteUnitWithoutGameManager();
    int opened = 0;
    ServiceHooks::Get().openRaceScene = [&] { ++opened; };
    engine::LogCapture log;
    {
        engine::World world;
        AddServicesStartup(world);
        // At most 600 steps, ten seconds of game time; the loop ends early with the step that asks
        // for the race.
        for (int i = 0; i < 600 && opened == 0; ++i) world.Step(1.f / 60);
    }
    EXPECT_EQ(opened, 1) << "without a GameManager nothing would ever start";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "scenes/GameManager.json holds no GameManager"));
}
