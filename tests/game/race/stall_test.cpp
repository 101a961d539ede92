// No runner stays on the spot: a runner put back after a hole runs over the road's seams, and a
// running runner that something holds anyway is put back on the road within a second.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "race_test_world.h"

using namespace racetest;

namespace
{
constexpr float kSeam = 100; ///< x where one road piece ends and the next begins

/// Two road pieces meeting at kSeam, and the player's runner racing on them.
struct SeamFixture : ::testing::Test
{
    RaceWorld rw;
    Character* player = nullptr;
    void SetUp() override
    {
        rw.Ground(-100, kSeam, "RoadA");
        rw.Ground(kSeam, 600, "RoadB");
        player = &rw.Runner(false, 0);
        player->gameObject().GetComponent<engine::BoxCollider>()->SetFriction(0.3f); // as the pets have
        rw.Step(2);
        player->StartRacing();
        rw.Step(10);
    }
    float X() const { return player->transform().Position().x; }
};
} // namespace

TEST_F(SeamFixture, ARunnerPutBackAfterAHoleRunsOverTheSeamAhead)
{
    // Put back 50 units, just short of the seam, falling fast as it was in the pit: the box's
    // front reaches the next piece's edge.
    for (const float before : {1.6f, 1.8f, 2.0f, 2.2f, 2.4f}) {
        SCOPED_TRACE(before);
        engine::LogCapture log;
        player->transform().SetPosition({kSeam - before + 50, -11, 0});
        player->rb->SetVelocity({20, -15, 0});
        rw.Step(1);
        ASSERT_NEAR(X(), kSeam - before, 0.5f) << "put back 50 units";
        rw.Step(60);
        EXPECT_GT(X(), kSeam + 15) << "ran on over the seam";
        EXPECT_NEAR(player->transform().Position().y, Character::groundY, 0.05f);
        EXPECT_FALSE(log.Contains("no progress")) << "the respawn itself is sound";
        player->transform().SetPosition({0, Character::groundY, 0});
        rw.Step(5);
    }
}

TEST_F(SeamFixture, ARunningRunnerHeldOnTheSpotIsPutBackOnTheRoadAndLogged)
{
    // Set into the road two units before the seam, the box catches the next piece's edge.
    engine::LogCapture log;
    player->transform().SetPosition({kSeam - 2, Character::groundY - 0.25f, 0});
    player->rb->SetVelocity({0, 0, 0});
    rw.Step(30);
    EXPECT_LT(X(), kSeam - 1) << "held at the seam";
    ASSERT_TRUE(rw.StepUntil([&] { return X() > kSeam + 5; }, 90)) << "put back within about a second";
    EXPECT_EQ(player->GetState(), Character::State::Running);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no progress"));
}

TEST_F(SeamFixture, ARunnerGettingUpOrParkedIsNotCountedAsHeld)
{
    engine::LogCapture log;
    // Down for two seconds, then up from speed 0: slow, but moving.
    player->Fall(nullptr);
    rw.Step(60 * 4);
    EXPECT_EQ(player->GetState(), Character::State::Running);
    // Parked far ahead of the camera, a runner stands still by design.
    player->transform().SetPosition({400, Character::groundY, 0});
    rw.rig->transform().SetPosition({200, 0, 0});
    rw.loop->cameraRig = nullptr;
    rw.Step(120);
    EXPECT_TRUE(player->IsSleep());
    EXPECT_FALSE(log.Contains("no progress"));
}
