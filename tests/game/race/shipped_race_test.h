#pragma once
// A race on the shipped race unit for tests: recording stand-ins for the outside services,
// a temporary data folder, and a headless race whose
// level list the test may replace. Frames are 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/app_paths.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "game/app/headless_race.h"
#include "game/content/asset_manager.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "support/fake_services.h"

namespace shippedrace
{
class RaceTest : public ::testing::Test, public ServicesFixture
{
protected:
    RaceTest()
    {
        world.reset(); // each race brings its own world
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    }
    ~RaceTest() override
    {
        race.reset();
        AssetManager::ForgetLevelList();
    }

    /// A race (not yet set up) with the test's services.
    HeadlessRace& NewRace(HeadlessRaceOptions o)
    {
        race.reset();
        o.quietServices = false;
        race = std::make_unique<HeadlessRace>(std::move(o));
        return *race;
    }
    /// A race set up to the home screen, played by the test's own input.
    Gameplay& SetUpRace(int level, uint64_t seed = 1)
    {
        HeadlessRaceOptions o;
        o.level = level;
        o.seed = seed;
        o.autopilot = false;
        HeadlessRace& r = NewRace(o);
        EXPECT_TRUE(r.SetUp());
        Gameplay* gp = Gameplay::Instance();
        EXPECT_TRUE(gp);
        return *gp;
    }
    engine::ScriptedInput& Input() { return engine::InputSystem::Of(race->World()).Scripted(); }
    void Step(int frames = 1) { race->Step(frames); }

    /// Events of the race as the game analytics service got them (at once, in order).
    std::vector<std::string> LevelEvents(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& n : game->designEvents)
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        return out;
    }

    std::unique_ptr<HeadlessRace> race;
};

/// A level of n obstacles (walls) with the given bots.
inline LevelData WallLevel(int n, std::vector<BotData> bots)
{
    LevelData l;
    l.environmentName = "Beach";
    l.obstacleList.assign(static_cast<std::size_t>(n), "WallMedium");
    l.botList = std::move(bots);
    return l;
}

inline float X(const Character& c) { return c.transform().Position().x; }

/// Puts a runner at x on its own lane and height.
inline void MoveTo(Character& c, float x)
{
    engine::Vector3 p = c.transform().Position();
    c.transform().SetPosition({x, p.y, p.z});
}
} // namespace shippedrace
