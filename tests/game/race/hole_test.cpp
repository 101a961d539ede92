#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/race/hole.h"
#include "race_test_world.h"

using namespace racetest;

namespace
{
/// A road with a 14-wide pit centred at holeX and a hole volume reaching well below y -10.
struct HoleFixture : ::testing::Test
{
    RaceWorld rw;
    Character* player = nullptr;
    Hole* hole = nullptr;
    static constexpr float holeX = 120;

    void SetUp() override
    {
        rw.Ground(-100, holeX - Hole::radius, "RoadBefore");
        rw.Ground(holeX + Hole::radius, 3000, "RoadAfter");
        auto& h = rw.w.CreateObject("Hole");
        h.SetLayer(Hole::layer);
        h.transform().SetPosition({holeX, 0, 0});
        auto& body = h.AddComponent<engine::Rigidbody>();
        body.SetIsKinematic(true);
        auto& vol = h.AddComponent<engine::BoxCollider>();
        vol.SetIsTrigger(true);
        vol.SetCenter({0, -5, 0});
        vol.SetSize({2 * Hole::radius, 22, 20});
        hole = &h.AddComponent<Hole>();
        hole->SetIndex(2);
        hole->minAngle = 30;
        hole->maxAngle = 40;
        hole->offset = {-14, 0};
        rw.Lay(*hole);
        player = &rw.Runner(false, 0);
        rw.Step(2);
        player->StartRacing();
    }
    float X() const { return player->transform().Position().x; }
};
} // namespace

TEST_F(HoleFixture, RunningIntoAHoleDropsTheRunnerAndPutsItBackFiftyUnits)
{
    ASSERT_TRUE(rw.StepUntil([&] { return player->GetState() == Character::State::Free; }, 600));
    EXPECT_EQ(Character::CurrentHole(), hole);
    const float xIn = X();
    EXPECT_LT(xIn, holeX);
    ASSERT_TRUE(rw.StepUntil([&] { return player->FailCount() == 1; }, 300));
    EXPECT_EQ(player->GetState(), Character::State::Running);
    EXPECT_LT(X(), xIn - 20) << "put back behind the hole";
    EXPECT_EQ(rw.gp->FailList(), std::vector<int>{2});
}

TEST_F(HoleFixture, FallingTwiceIntoOneHoleGivesTwoFailures)
{
    ASSERT_TRUE(rw.StepUntil([&] { return player->FailCount() == 2; }, 60 * 20));
    EXPECT_EQ(rw.gp->FailList(), (std::vector<int>{2, 2}));
}

TEST_F(HoleFixture, AJumpThatLandsInsideTheHoleSinksBack)
{
    // Take off so that a 20 degree jump lands 3.5 past the hole's centre.
    const float reach = player->GetPosition(20, 24, player->GetJumpTime(20, 24)).x;
    ASSERT_TRUE(rw.StepUntil([&] { return X() >= holeX + 3.5f - reach; }, 600));
    player->SetAngle(20);
    player->Jump(20);
    ASSERT_TRUE(rw.StepUntil([&] { return player->JumpToHole(); }, 120));
    ASSERT_TRUE(rw.StepUntil([&] { return player->JumpBack(); }, 120));
    const float xBack = X();
    rw.Step(10);
    EXPECT_LT(X(), xBack) << "sinking backwards";
    ASSERT_TRUE(rw.StepUntil([&] { return player->FailCount() == 1; }, 300));
    EXPECT_FALSE(player->JumpBack());
    EXPECT_EQ(rw.gp->FailList(), std::vector<int>{2});
}

TEST_F(HoleFixture, AJumpLandingNearTheFarEdgeFallsInOrRidesOnButIsNeverHeld)
{
    // Landing points (the runner's centre, past the hole's centre) from inside the gap to over
    // the far road: the box meets the far edge at every depth and overlap in between.
    player->gameObject().GetComponent<engine::BoxCollider>()->SetFriction(0.3f); // as the pets have
    const float reach = player->GetPosition(20, 24, player->GetJumpTime(20, 24)).x;
    for (const float past : {4.f, 4.5f, 5.f, 5.5f, 6.f, 6.5f, 7.f, 7.5f, 8.f, 8.5f, 9.f}) {
        SCOPED_TRACE(past);
        player->transform().SetPosition({holeX - 40, Character::groundY, 0});
        player->rb->SetVelocity({0, 0, 0});
        player->StartRacing(); // from here, as put back
        rw.Step(2);
        const int failsBefore = player->FailCount();
        engine::LogCapture log;
        ASSERT_TRUE(rw.StepUntil([&] { return X() >= holeX + past - reach; }, 600));
        player->SetAngle(20);
        player->Jump(20);
        float heldFor = 0, longestHold = 0;
        const bool settled = rw.StepUntil(
            [&] {
                const bool held = player->GetState() == Character::State::Running &&
                                  player->transform().Position().y < Character::groundY - 0.3f &&
                                  std::abs(player->rb->Velocity().y) < 0.5f;
                heldFor = held ? heldFor + 1.f / 60 : 0;
                longestHold = std::max(longestHold, heldFor);
                return player->FailCount() > failsBefore ||
                       (X() > holeX + Hole::radius + 10 &&
                        std::abs(player->transform().Position().y - Character::groundY) < 0.05f);
            },
            60 * 3);
        EXPECT_TRUE(settled) << "neither put back nor running on past the hole";
        EXPECT_LT(longestHold, 0.2f) << "held at the far edge";
        EXPECT_FALSE(log.Contains("no progress"));
    }
}

TEST_F(HoleFixture, ARunnerLeftRunningInTheGapAtTheFarEdgeDropsInAtOnce)
{
    // As after a jump that landed in the gap when the hole's volume reported the runner out on
    // the landing: running, in the gap, its box against the far wall just below the road.
    player->gameObject().GetComponent<engine::BoxCollider>()->SetFriction(0.3f); // as the pets have
    for (const float y : {1.3f, 1.8f, 2.2f}) {
        SCOPED_TRACE(y);
        player->transform().SetPosition({holeX + Hole::radius - Character::radius, y, 0});
        rw.Step(2);
        ASSERT_EQ(player->CurrentHole(), hole);
        const int failsBefore = player->FailCount();
        engine::LogCapture log;
        player->OutHole();
        player->StartRacing();
        ASSERT_TRUE(rw.StepUntil([&] { return player->FailCount() > failsBefore; }, 180)) << "never put back";
        EXPECT_FALSE(log.Contains("no progress")) << "held until the guard came";
        EXPECT_LT(X(), holeX - 30);
    }
}

TEST_F(HoleFixture, ARunnerRunningInThePitHeldByItsWallIsPutBackAsAFall)
{
    // A bot's scheduled jump may fire while it drops into the pit: it takes off down there,
    // lands at that depth and runs against the pit's far wall, where friction (the pets' 0.3)
    // holds it up.
    player->gameObject().GetComponent<engine::BoxCollider>()->SetFriction(0.3f);
    ASSERT_TRUE(rw.StepUntil([&] { return player->GetState() == Character::State::Free; }, 600));
    ASSERT_TRUE(rw.StepUntil([&] { return player->transform().Position().y < -3; }, 60));
    engine::LogCapture log;
    player->StopJumpThenRun(); // as a jump landing down there ends
    ASSERT_TRUE(rw.StepUntil([&] { return player->FailCount() == 1; }, 300)) << "never put back";
    EXPECT_LT(X(), holeX - 30);
    EXPECT_NEAR(player->transform().Position().y, Character::groundY, 0.1f);
    EXPECT_EQ(rw.gp->FailList(), std::vector<int>{2});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "in a pit"));
}

TEST_F(HoleFixture, AGoodJumpClearsTheHole)
{
    ASSERT_TRUE(rw.StepUntil([&] { return X() >= hole->StartX(); }, 600));
    player->SetAngle(40);
    player->Jump(40);
    ASSERT_TRUE(rw.StepUntil([&] { return player->GetState() == Character::State::Running; }, 200));
    rw.Step(60);
    EXPECT_GT(X(), holeX + 20);
    EXPECT_EQ(player->FailCount(), 0);
    EXPECT_EQ(Character::CurrentHole(), nullptr);
}

TEST_F(HoleFixture, NitroJumpsHolesByItself)
{
    rw.Step(30);
    rw.gp->NitroBoost();
    ASSERT_TRUE(rw.StepUntil([&] { return player->GetState() == Character::State::Jumping; }, 300));
    // Scheduled from 25 before the hole to leave the ground near StartX.
    EXPECT_NEAR(X(), holeX - 14, 3.f);
    ASSERT_TRUE(rw.StepUntil([&] { return X() > holeX + 30; }, 300));
    rw.Step(10);
    EXPECT_EQ(player->FailCount(), 0);
    EXPECT_NEAR(player->transform().Position().y, Character::groundY, 0.2f);
}

TEST_F(HoleFixture, ABotRunningIntoTheHoleCountsNoFailure)
{
    Character& bot = rw.Runner(true, 60, -6);
    bot.SetBotInfo(BotInfo(0, 0));      // no random jumps
    bot.AddNearHit(hole->InstanceId()); // and nothing schedules one: it runs straight in
    rw.Step(1);
    bot.StartRacing();
    ASSERT_TRUE(rw.StepUntil([&] { return bot.GetState() == Character::State::Free; }, 600));
    EXPECT_EQ(Character::CurrentHole(), nullptr) << "bots never set the player's hole";
    EXPECT_EQ(bot.FailCount(), 0);
}

TEST_F(HoleFixture, ABotPutBackBehindAHoleReactsToItAgain)
{
    Character& bot = rw.Runner(true, 60, -6);
    bot.SetBotInfo(BotInfo(0, 1));      // every scheduled jump is a good one
    bot.AddNearHit(hole->InstanceId()); // but this time none is scheduled: it runs in
    rw.Step(1);
    bot.StartRacing();
    ASSERT_TRUE(rw.StepUntil([&] { return bot.GetState() == Character::State::Free; }, 600));
    ASSERT_TRUE(rw.StepUntil([&] { return bot.GetState() == Character::State::Running; }, 300));
    ASSERT_LT(bot.transform().Position().x, holeX - 30) << "put back behind the hole";
    // In front of the same hole again, it gets its jump over it.
    bool fellAgain = false;
    ASSERT_TRUE(rw.StepUntil(
        [&] {
            fellAgain = fellAgain || bot.GetState() == Character::State::Free;
            return bot.transform().Position().x > holeX + 20;
        },
        600));
    EXPECT_FALSE(fellAgain);
    EXPECT_TRUE(bot.CheckNearHit(hole->InstanceId()));
}

// The track takes an obstacle away once the player is 80 past it, but a hole's gap stays in the
// road until its floor goes (160 behind the player), and a hole laid across two floors is dug by
// one of them. A bot trailing the player meets every such gap: it must still be a hole (jumped,
// or fallen into and put back), never a bare gap whose far wall holds the bot below the road
// until the no-progress guard lifts it out.
TEST(PassedHoles, ABotTrailingThePlayerIsNeverHeldAtAHoleThePlayerPassed)
{
    LevelData level;
    level.environmentName = GameConst::ThemeNameList[0];
    level.obstacleList.assign(12, "Hole");
    for (const float lead : {90.f, 110.f, 130.f}) {
        SCOPED_TRACE(lead);
        RaceWorld rw(7);
        Field f = BuildField(rw, level, 1);
        f.platform->respawnRange = 160; // as the race scene has it: floors stay longer than obstacles
        ASSERT_EQ(f.runners.size(), 2u);
        Character& bot = *f.runners[0];
        ASSERT_TRUE(bot.Enemy());
        rw.Step(2);
        StartRace(f);
        engine::LogCapture log;
        float heldFor = 0, longestHold = 0;
        for (int i = 0; i < 60 * 30; ++i) {
            const engine::Vector3 b = bot.transform().Position();
            f.player->transform().SetPosition({b.x + lead, Character::groundY, 0});
            rw.Step(1);
            // Running below the road's top and not falling: something holds it.
            const bool held = bot.GetState() == Character::State::Running &&
                              bot.transform().Position().y < Character::groundY - 0.5f &&
                              std::abs(bot.rb->Velocity().y) < 0.5f;
            heldFor = held ? heldFor + 1.f / 60 : 0;
            longestHold = std::max(longestHold, heldFor);
        }
        EXPECT_LT(longestHold, 0.2f) << "held below the road";
        EXPECT_FALSE(log.Contains("no progress"));
        EXPECT_GT(bot.transform().Position().x, 400.f) << "the bot got on";
    }
}
