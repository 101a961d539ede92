#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "game/race/hole.h"
#include "race_test_world.h"

using namespace racetest;

namespace
{
constexpr engine::Vector2 kTouch{300, 500};

/// A player on a long road, racing.
struct RunnerFixture : ::testing::Test
{
    RaceWorld rw;
    Character* player = nullptr;
    void SetUp() override
    {
        rw.Ground(-100, 2000);
        player = &rw.Runner(false, 0);
        rw.Step(2);
        player->StartRacing();
    }
    float X() const { return player->transform().Position().x; }
};
} // namespace

TEST_F(RunnerFixture, RunsAtItsSpeedOnTheRoad)
{
    rw.Step(30);
    const float x0 = X();
    rw.Step(60);
    EXPECT_NEAR(X() - x0, 20.f, 0.6f);
    EXPECT_EQ(player->GetState(), Character::State::Running);
    EXPECT_NEAR(player->transform().Position().y, Character::groundY, 0.1f);
}

TEST_F(RunnerFixture, PressHoldReleaseSweepsThenJumpsAtTheAngleReached)
{
    rw.Step(10);
    rw.Input().Press(kTouch);
    rw.Step(1);
    EXPECT_TRUE(player->IsAiming());
    EXPECT_TRUE(player->lineRenderer->gameObject().ActiveSelf());
    const float a1 = player->Angle();
    EXPECT_GT(a1, 20.f);
    EXPECT_LT(a1, 25.f);
    rw.Step(17);
    // About 100 degrees per second while held.
    EXPECT_NEAR(player->Angle() - a1, 100.f * 17 / 60, 2.f);
    // The preview line (drawn in the frame step, before the sweep moves on) has the predicted
    // jump's point count, and its first point is 0.1 s into the flight.
    const auto& pts = player->lineRenderer->Positions();
    ASSERT_EQ(static_cast<int>(pts.size()), JumpModel::PreviewPointCount(player->jumpTime));
    EXPECT_GE(pts.size(), 8u);
    const engine::Vector3 p = player->transform().Position();
    EXPECT_NEAR(pts.front().x - p.x, 24 * std::cos(player->Angle() * JumpModel::DegToRad) * 0.1f, 0.5f);

    rw.Input().Release();
    rw.Step(1);
    const float jumpAngle = player->Angle();
    EXPECT_EQ(player->GetState(), Character::State::Jumping);
    EXPECT_FALSE(player->IsAiming());
    EXPECT_FALSE(player->lineRenderer->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(player->jumpTime, player->GetJumpTime(jumpAngle, 24));

    // The flight lasts the played duration and lands back on the road.
    const float duration = player->CustomJumpTime(jumpAngle, player->jumpTime);
    int frames = 0;
    while (player->GetState() == Character::State::Jumping && frames < 600) {
        rw.Step(1);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.f, duration, 2.5f / 60);
    EXPECT_EQ(player->GetState(), Character::State::Running);
    rw.Step(20);
    EXPECT_NEAR(player->transform().Position().y, Character::groundY, 0.15f);
}

TEST_F(RunnerFixture, TheFlightFollowsTheModelExactly)
{
    rw.Step(5);
    const engine::Vector3 takeOff = player->transform().Position();
    player->SetAngle(45);
    player->Jump(45);
    for (int i = 0; i < 40; ++i) {
        rw.Step(1);
        ASSERT_EQ(player->GetState(), Character::State::Jumping);
        const engine::Vector2 off = player->GetPosition(45, 24, player->timeInJump);
        const engine::Vector3 p = player->transform().Position();
        EXPECT_EQ(p.x, takeOff.x + off.x);
        EXPECT_EQ(p.y, takeOff.y + off.y);
    }
}

TEST_F(RunnerFixture, ReleaseDuringThePauseAtTheTopJumpsAboveEighty)
{
    rw.Step(5);
    rw.Input().Press(kTouch);
    ASSERT_TRUE(rw.StepUntil([&] { return player->Angle() >= 80; }, 120));
    const float overshoot = player->Angle();
    EXPECT_GT(overshoot, 80.f);
    rw.Input().Release();
    rw.Step(1);
    ASSERT_EQ(player->GetState(), Character::State::Jumping);
    EXPECT_FLOAT_EQ(player->Angle(), overshoot);
    EXPECT_FLOAT_EQ(player->jumpTime, player->GetJumpTime(overshoot, 24));
    // Above 60 the flight plays at the high factor.
    EXPECT_FLOAT_EQ(player->CustomJumpTime(overshoot, player->jumpTime), 0.7f * player->jumpTime);
}

TEST_F(RunnerFixture, TheSweepTurnsBackAfterItsPause)
{
    rw.Step(5);
    rw.Input().Press(kTouch);
    ASSERT_TRUE(rw.StepUntil([&] { return player->Angle() >= 80; }, 120));
    rw.Step(6);
    EXPECT_LT(player->Angle(), 80.f);
    const float a = player->Angle();
    rw.Step(3);
    EXPECT_LT(player->Angle(), a) << "swinging down again";
}

TEST_F(RunnerFixture, PressesInTheAirStartNoAimButResetTheAngle)
{
    Character& bot = rw.Runner(true, -30, 6);
    rw.Step(2);
    bot.StartRacing();
    player->SetAngle(50);
    player->Jump(50);
    rw.Step(3);
    bot.SetAngle(5);
    rw.Input().Press(kTouch);
    rw.Step(1);
    EXPECT_FALSE(player->IsAiming());
    EXPECT_FALSE(player->touched);
    EXPECT_FLOAT_EQ(player->Angle(), 20.f);
    EXPECT_FLOAT_EQ(bot.Angle(), 20.f) << "every runner's angle goes back to its low end";
    rw.Step(5);
    rw.Input().Release();
    rw.Step(1);
    EXPECT_EQ(player->GetState(), Character::State::Jumping);
    ASSERT_TRUE(rw.StepUntil([&] { return player->GetState() == Character::State::Running; }));
    // The release in the air did not queue a second jump.
    rw.Step(10);
    EXPECT_EQ(player->GetState(), Character::State::Running);
}

TEST_F(RunnerFixture, JumpDuringAJumpOnlyStopsTheSweepAndResetsTimeScale)
{
    player->Jump(30);
    const float jt = player->jumpTime;
    engine::Time::SetTimeScale(0.5f);
    player->Jump(70);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(player->jumpTime, jt);
}

TEST_F(RunnerFixture, NitroIgnoresInputAndRunsOutAfterFourAndAHalfSeconds)
{
    rw.Step(10);
    rw.gp->NitroBoost();
    EXPECT_EQ(rw.gp->PowerUps(), Gameplay::PowerUpsType::NitroBoost);
    EXPECT_TRUE(player->Invisible());
    rw.Step(90);
    EXPECT_NEAR(player->Speed(), 47.f, 0.01f);
    rw.Input().Press(kTouch);
    rw.Step(5);
    EXPECT_FALSE(player->IsAiming());
    rw.Input().Release();
    rw.Step(1);
    EXPECT_EQ(player->GetState(), Character::State::Running);
    // A hit while boosted does nothing.
    player->Fall(nullptr);
    EXPECT_EQ(player->GetState(), Character::State::Running);

    ASSERT_TRUE(rw.StepUntil([&] { return rw.gp->PowerUps() == Gameplay::PowerUpsType::None; }, 400));
    EXPECT_NEAR(engine::Time::TimeSinceLevelLoad() - player->powerUpsStartTime, 4.5f, 2.f / 60);
    EXPECT_EQ(player->baseSpeed, 20.f);
    // The wind-down brings the speed to 20 over one second.
    rw.Step(30);
    EXPECT_GT(player->Speed(), 20.5f);
    rw.Step(35);
    EXPECT_NEAR(player->Speed(), 20.f, 0.01f);
}

TEST_F(RunnerFixture, AHitWhileDownKeepsTheFirstDelay)
{
    Obstacle& first = rw.w.CreateObject("A").AddComponent<Obstacle>();
    first.SetIndex(3);
    Obstacle& second = rw.w.CreateObject("B").AddComponent<Obstacle>();
    second.SetIndex(5);
    rw.Step(10);
    player->Fall(&first);
    EXPECT_EQ(player->GetState(), Character::State::Fall);
    EXPECT_EQ(player->fallTime, 2.f) << "falling from a run";
    rw.Step(60);
    player->Fall(&second);
    player->Fall(&first);
    EXPECT_EQ(player->fallTime, 2.f);
    EXPECT_EQ(rw.gp->FailList(), (std::vector<int>{3, 5}));
    EXPECT_EQ(player->FailCount(), 2);
    // Up at 2 s after the first hit, not 2 s after the second.
    rw.Step(58);
    EXPECT_EQ(player->GetState(), Character::State::Fall);
    rw.Step(3);
    EXPECT_EQ(player->GetState(), Character::State::Running);
    EXPECT_LT(player->Speed(), 2.f) << "getting up starts from standing";
    rw.Step(60);
    EXPECT_NEAR(player->Speed(), 20.f, 0.01f);
}

TEST_F(RunnerFixture, KnockBackFollowsTheJumpVelocity)
{
    rw.Step(5);
    player->SetAngle(60);
    player->Jump(60);
    rw.Step(6); // early: still rising
    const float tj = player->timeInJump;
    player->Fall(nullptr);
    const engine::Vector3 v = player->rb->Velocity();
    const float r = 60 * JumpModel::DegToRad;
    const engine::Vector2 d = glm::normalize(engine::Vector2(24 * std::cos(r), 24 * std::sin(r) - 20 * tj)) * 11.f;
    EXPECT_NEAR(v.x, d.x, 1e-3f);
    EXPECT_NEAR(v.y, d.y, 1e-3f);
    EXPECT_GT(v.y, 0.f) << "thrown up and forward before the apex";
    EXPECT_EQ(player->fallTime, 1.5f) << "the 60 degree band falls for 1.5 s";
}

TEST_F(RunnerFixture, AHighJumpSweepsTheJetPackRangeAndIsSpentOnOneJump)
{
    rw.Step(5);
    rw.camera->fieldOfView = 80;
    rw.gp->HighJump();
    rw.Input().Press(kTouch);
    rw.Step(1);
    EXPECT_EQ(player->minAngle, 30.f);
    EXPECT_EQ(player->maxAngle, 60.f);
    EXPECT_GT(player->Angle(), 30.f);
    EXPECT_LT(player->Angle(), 35.f);
    ASSERT_TRUE(rw.StepUntil([&] { return player->Angle() >= 60; }, 60));
    rw.Step(6);
    EXPECT_LT(player->Angle(), 60.f) << "turns back at the jet-pack top";
    rw.Step(2);
    // The preview predicts the high jump's flight.
    EXPECT_FLOAT_EQ(player->jumpTime, player->GetJumpTime(player->Angle() + 100.f / 60, 50));
    rw.Input().Release();
    rw.Step(1);
    const float a = player->Angle();
    ASSERT_EQ(player->GetState(), Character::State::Jumping);
    EXPECT_FLOAT_EQ(player->jumpTime, player->GetJumpTime(a, 50));
    EXPECT_TRUE(player->startHighJump);
    EXPECT_TRUE(player->Invisible());
    player->Fall(nullptr);
    EXPECT_EQ(player->GetState(), Character::State::Jumping) << "immune in a high jump";
    rw.Step(30);
    EXPECT_NEAR(rw.camera->fieldOfView, 95.f, 0.01f);
    ASSERT_TRUE(rw.StepUntil([&] { return player->GetState() == Character::State::Running; }, 400));
    EXPECT_EQ(rw.gp->PowerUps(), Gameplay::PowerUpsType::None);
    EXPECT_FALSE(player->startHighJump);
    rw.Step(31);
    EXPECT_NEAR(rw.camera->fieldOfView, 80.f, 0.01f);
    // The next aim is a normal one.
    rw.Input().Press(kTouch);
    rw.Step(1);
    EXPECT_EQ(player->maxAngle, 80.f);
}

TEST_F(RunnerFixture, ThePreviewForAnAngleAlwaysTimesTheFlightAtTwentyFour)
{
    rw.gp->HighJump();
    player->SetAngle(45);
    player->DrawJumpLine(45);
    EXPECT_FLOAT_EQ(player->jumpTime, player->GetJumpTime(45, 24));
    // The points themselves follow the start-speed rule (50 under the high jump).
    const auto& pts = player->lineRenderer->Positions();
    ASSERT_EQ(pts.size(), 17u);
    const engine::Vector3 p = player->transform().Position();
    const float t0 = 0.1f;
    EXPECT_NEAR(pts[0].x, p.x + 50 * std::cos(45 * JumpModel::DegToRad) * t0, 1e-4f);
}

TEST_F(RunnerFixture, PreviewAtSixtyHasTwentyPointsTheLastPastTheLanding)
{
    rw.Step(3);
    player->SetAngle(60);
    player->DrawJumpLine(60);
    const auto& pts = player->lineRenderer->Positions();
    ASSERT_EQ(pts.size(), 20u);
    const engine::Vector3 p = player->transform().Position();
    const float T = player->jumpTime;
    const float tl = 0.1f + T;
    const float r = 60 * JumpModel::DegToRad;
    EXPECT_FLOAT_EQ(pts.back().x, p.x + 24 * std::cos(r) * tl);
    EXPECT_FLOAT_EQ(pts.back().y, p.y + 24 * std::sin(r) * tl - 10 * tl * tl);
    EXPECT_LT(pts.back().y, p.y) << "just below the landing height";
}

TEST_F(RunnerFixture, FreezeStopsTheBodyAndTheAnimation)
{
    auto& anim = player->gameObject().AddComponent<engine::Animator>();
    player->animator = &anim;
    rw.Step(20);
    player->Freeze();
    EXPECT_EQ(anim.speed, 0.f);
    EXPECT_EQ(player->rb->Velocity(), engine::Vector3(0.f));
    player->UnFreeze();
    EXPECT_EQ(anim.speed, 1.f);
}

TEST_F(RunnerFixture, FinishStandsStillAndJumpAndFallStaysDown)
{
    rw.Step(20);
    player->Finish();
    EXPECT_EQ(player->GetState(), Character::State::Finish);
    rw.Step(30);
    EXPECT_NEAR(player->rb->Velocity().x, 0.f, 0.01f);

    Character& bot = rw.Runner(true, 100, 6);
    rw.Step(2);
    bot.StartRacing();
    bot.FinishJumpAndFall();
    EXPECT_EQ(bot.GetState(), Character::State::Finish);
    EXPECT_NEAR(bot.transform().Position().x, rw.gp->FinishX() + 35, 0.01f);
    EXPECT_FLOAT_EQ(bot.Angle(), 60.f);
    EXPECT_FLOAT_EQ(bot.jumpTime, bot.GetJumpTime(60, 24));
    // The fall comes at 0.8 of the flight time, before the 0.9 x landing.
    const double t0 = engine::Time::UnscaledTime();
    ASSERT_TRUE(rw.StepUntil([&] { return bot.GetState() == Character::State::Fall; }, 200));
    EXPECT_NEAR(engine::Time::UnscaledTime() - t0, 0.8f * bot.jumpTime, 1.5f / 60);
    rw.Step(60 * 4);
    EXPECT_EQ(bot.GetState(), Character::State::Fall) << "the get-up was cancelled";
}

TEST_F(RunnerFixture, ChangingRiderEmptiesTheMount)
{
    engine::SceneObject& mount = *player->riderTransform;
    rw.w.CreateObject("Old1", &mount.transform());
    rw.w.CreateObject("Old2", &mount.transform());
    ASSERT_EQ(mount.transform().ChildCount(), 2u);
    player->ChangeRider(nullptr);
    EXPECT_EQ(mount.transform().ChildCount(), 0u);
    EXPECT_EQ(player->Rider(), nullptr);
}

TEST_F(RunnerFixture, InitTakesTheLaneFromZ)
{
    const struct
    {
        float z;
        Lane lane;
    } cases[] = {{6, Lane::Top}, {1.01f, Lane::Top}, {1, Lane::Mid}, {0, Lane::Mid}, {-1, Lane::Mid}, {-6, Lane::Bot}};
    for (auto c : cases) {
        player->transform().SetPosition({0, 2.4f, c.z});
        player->Init(nullptr);
        EXPECT_EQ(player->lane, c.lane) << c.z;
    }
}
