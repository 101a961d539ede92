// Whole races on the shipped content: a full field runs a mixed level in each theme without a
// complaint, the player's runner is played through the real pointer, and a seed reproduces a race.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "game/race/race_state_hash.h"
#include "race_test_world.h"

using namespace racetest;

namespace
{
struct RaceResult
{
    float playerX = 0;
    int fails = 0;
    int laid = 0;
    std::vector<float> xs;
    std::vector<uint64_t> frameHashes; ///< the race state after each frame
};

RaceResult Race(const std::string& theme, uint64_t seed, int seconds)
{
    RaceWorld rw(seed);
    Field field = BuildField(rw, MixedLevel(theme, 40), 8);
    EXPECT_EQ(field.runners.size(), 9u);
    rw.Step(2);
    StartRace(field);
    AutoAim aim(rw, *field.player, *field.platform);
    RaceResult r;
    for (int i = 0; i < 60 * seconds; ++i) {
        aim.BeforeFrame();
        rw.Step(1);
        r.frameHashes.push_back(RaceStateHash(field.runners, field.platform));
    }
    r.playerX = field.player->transform().Position().x;
    r.fails = field.player->FailCount();
    r.laid = static_cast<int>(field.platform->AllObstacles().size());
    for (Character* c : field.runners) r.xs.push_back(c->transform().Position().x);
    return r;
}
} // namespace

TEST(RaceFlow, AFullFieldRacesEachThemeWithoutComplaint)
{
    for (const std::string& theme : GameConst::ThemeNameList) {
        SCOPED_TRACE(theme);
        engine::LogCapture cap;
        const RaceResult r = Race(theme, 11, 30);
        for (const auto& line : cap.Lines())
            if (line.level != engine::LogLevel::Info) ADD_FAILURE() << line.text;
        // 30 s at 20 units/s is 600 units; falls and holes cost some of it.
        EXPECT_GT(r.playerX, 400.f);
        EXPECT_GT(r.laid, 6);
        EXPECT_LT(r.fails, r.laid) << "the autopilot clears most obstacles";
        for (float x : r.xs) {
            EXPECT_TRUE(std::isfinite(x));
            EXPECT_GT(x, 150.f) << "every runner got going";
        }
    }
}

TEST(RaceFlow, ASeedReproducesTheRace)
{
    const RaceResult a = Race("Forest", 5, 12);
    const RaceResult b = Race("Forest", 5, 12);
    EXPECT_EQ(a.frameHashes, b.frameHashes) << "every runner, obstacle and draw agrees in every frame";
    EXPECT_EQ(a.fails, b.fails);
    const RaceResult c = Race("Forest", 6, 12);
    EXPECT_NE(a.frameHashes, c.frameHashes);
    EXPECT_NE(a.frameHashes.back(), c.frameHashes.back());
}
