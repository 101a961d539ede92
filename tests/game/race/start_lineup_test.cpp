// The start line seen from the home screen's camera: a bot that would stand between the camera
// and the player's runner moves out of the way, the others stay where the level put them.
#include <gtest/gtest.h>

#include "game/race/start_lineup.h"
#include "race_test_world.h"

using namespace racetest;

namespace
{
const engine::Vector2 kCamera{-4, -24}; ///< ground x, z of a camera behind and beside the player
} // namespace

TEST(StartLineup, TheHidingRangeIsWhereTheSightLinesCrossALaneNearerTheCamera)
{
    RaceWorld rw;
    Character& player = rw.Runner(false, 5, 0);
    const engine::Vector2 near = StartLineup::HidingRange(player, kCamera, -6);
    // Three quarters of the way from the camera the sight lines to x 3 and 7 cross at 1.25 and
    // 4.25; a body reaches two more either way.
    EXPECT_NEAR(near.x, -0.75f, 1e-4f);
    EXPECT_NEAR(near.y, 6.25f, 1e-4f);
    for (const float lane : {0.f, 6.f, -30.f}) {
        const engine::Vector2 none = StartLineup::HidingRange(player, kCamera, lane);
        EXPECT_FALSE(none.y > none.x) << "lane " << lane << " is not between the camera and the player";
    }
}

TEST(StartLineup, ABotInThePlayersSightMovesBeyondItOrBackAndTheRestStay)
{
    struct Case
    {
        const char* what;
        engine::Vector2 bot;   ///< x, z
        bool farLaneTaken;     ///< another bot stands level in the lane beyond the player
        engine::Vector2 after; ///< x, z
    };
    const Case cases[] = {
        {"level with the player, nearer the camera", {5, -6}, false, {5, 6}},
        {"just behind, nearer the camera", {0, -6}, false, {0, 6}},
        {"level, with the far lane taken", {5, -6}, true, {-1.75f, -6}},
        {"far behind", {-30, -6}, false, {-30, -6}},
        {"well ahead", {20, -6}, false, {20, -6}},
        {"beyond the player already", {5, 6}, false, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceWorld rw;
        Character& player = rw.Runner(false, 5, 0);
        Character& bot = rw.Runner(true, c.bot.x, c.bot.y);
        bot.lane = c.bot.y > 1 ? Lane::Top : Lane::Bot;
        if (c.farLaneTaken) rw.Runner(true, 5, 6);
        StartLineup::KeepPlayerInSight(rw.loop->runners, player, kCamera);
        const engine::Vector3 p = bot.transform().Position();
        EXPECT_NEAR(p.x, c.after.x, 1e-4f);
        EXPECT_NEAR(p.z, c.after.y, 1e-4f);
        EXPECT_EQ(bot.lane, c.after.y > 1 ? Lane::Top : Lane::Bot) << "the lane follows the move";
        EXPECT_NEAR(player.transform().Position().x, 5, 1e-4f) << "the player never moves";
    }
}

TEST(StartLineup, ABotMovedBackPassesOverOthersInItsLane)
{
    RaceWorld rw;
    Character& player = rw.Runner(false, 5, 0);
    Character& hider = rw.Runner(true, 5, -6);
    rw.Runner(true, 5, 6);       // the far lane is taken
    rw.Runner(true, -1.75f, -6); // and the first place behind the sight line too
    EXPECT_EQ(StartLineup::KeepPlayerInSight(rw.loop->runners, player, kCamera), 1);
    const float x = hider.transform().Position().x;
    EXPECT_LT(x, -1.75f - 2 * Character::radius) << "clear of the bot behind it";
}
