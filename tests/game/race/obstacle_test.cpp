#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/tween/tween_system.h"
#include "game/data/profile.h"
#include "game/race/exploder.h"
#include "game/race/group_obstacle.h"
#include "game/race/hole.h"
#include "game/race/hollow_tree_obstacle.h"
#include "game/race/moving_obstacle.h"
#include "game/race/power_ups_item.h"
#include "game/race/roller_obstacle.h"
#include "game/race/spinning_obstacle.h"
#include "game/race/static_obstacle.h"
#include "game/race/wall_obstacle.h"
#include "race_test_world.h"

using namespace racetest;
using engine::Vector3;

namespace
{
/// The angle of a v0 24 jump from its flight time.
float AngleOfJump(float jumpTime) { return std::asin(jumpTime * 20.f / 48.f) / JumpModel::DegToRad; }

engine::BoxCollider& HitVolume(engine::SceneObject& obj, const Vector3& size, const Vector3& center = {0, 2, 0})
{
    obj.SetLayer(GameConst::PlayerTriggerLayer);
    auto& box = obj.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize(size);
    box.SetCenter(center);
    return box;
}

/// A burster with one resting piece inside it.
Exploder& Burster(RaceWorld& rw, engine::Transform& parent, float z, engine::Rigidbody** piece = nullptr)
{
    rw.w.BeginBatch(); // wakes up whole, as a template copy does
    auto& e = rw.w.CreateObject("Burst", &parent);
    e.SetLayer(Layers::ExploderMiddle);
    e.transform().SetLocalPosition({0, 1, z});
    auto& vol = e.AddComponent<engine::BoxCollider>();
    vol.SetIsTrigger(true);
    vol.SetSize({3, 3, 5});
    auto& ex = e.AddComponent<Exploder>();
    ex.collider = &vol;
    ex.force = {3000, 1500, 0};
    ex.noise = 200;
    auto& p = rw.w.CreateObject("Piece", &parent);
    p.SetLayer(Layers::ObstacleMiddle);
    p.transform().SetLocalPosition({0, 1, z});
    p.AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
    auto& body = p.AddComponent<engine::Rigidbody>();
    if (piece) *piece = &body;
    rw.w.EndBatch();
    return ex;
}

struct ObstacleFixture : ::testing::Test
{
    RaceWorld rw;
    void SetUp() override
    {
        rw.Ground(-200, 3000);
        // Loose pieces and bursters never touch the runners.
        auto& physics = rw.w.System<engine::PhysicsSystem>();
        for (int runner : {GameConst::PlayerLayer, GameConst::EnemyLayer})
            for (int l : {Layers::ObstacleMiddle, Layers::ExploderMiddle}) physics.IgnoreLayerCollision(runner, l);
    }
    /// A racing runner at (x, groundY, z).
    Character& Racer(bool enemy, float x, float z, BotInfo info = BotInfo(0, 0))
    {
        Character& c = rw.Runner(enemy, x, z);
        if (enemy) c.SetBotInfo(info);
        return c;
    }
    void Go()
    {
        rw.Step(2);
        for (auto& r : rw.loop->runners) r->StartRacing();
    }
};
} // namespace

// ---- scheduling draws -------------------------------------------------------------------------

TEST(ObstacleDraws, SuccessAndFailureSplitOverManySeededDraws)
{
    struct Split
    {
        int good = 0, none = 0, steep = 0, low = 0;
    };
    auto measure = [](float rate, int n) {
        engine::Random::Seed(7);
        Split s;
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            const Obstacle::JumpPlan p = Obstacle::PlanBotJump(rate, 1.f, 40, 55, &ok);
            if (ok) {
                ++s.good;
                EXPECT_TRUE(p.jump && p.lo == 40 && p.hi == 55 && p.delay == 1.f);
            } else if (!p.jump) {
                ++s.none;
            } else if (p.hi == 80) {
                ++s.steep;
                EXPECT_EQ(p.lo, 40) << "the steep bad jump starts at the good range's low end";
            } else {
                ++s.low;
                EXPECT_TRUE(p.lo == 20 && p.hi == 40);
            }
            if (p.jump && !ok) {
                EXPECT_LE(std::fabs(p.delay - 1.f), 0.2f + 1e-6f);
            }
        }
        return s;
    };
    const int n = 40000;
    const Split skilled = measure(0.99f, n);
    EXPECT_NEAR(skilled.none / double(n), 1.0 / 200, 0.0015);
    EXPECT_NEAR(skilled.good / double(n), 0.99, 0.003);
    const Split weak = measure(0.1f, n);
    EXPECT_NEAR(weak.good / double(n), 0.10, 0.01);
    EXPECT_NEAR(weak.none / double(n), 0.45, 0.01);
    EXPECT_NEAR(weak.steep / double(n), 0.225, 0.01);
    EXPECT_NEAR(weak.low / double(n), 0.225, 0.01);
}

TEST(ObstacleDraws, SameSeedSameDraws)
{
    auto run = [] {
        engine::Random::Seed(99);
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) {
            const auto p = Obstacle::PlanBotJump(0.5f, 0.5f, 30, 50);
            v.push_back(p.jump ? p.delay + p.lo * 10 + p.hi * 1000 : -1);
        }
        return v;
    };
    EXPECT_EQ(run(), run());
}

// ---- scheduled jumps --------------------------------------------------------------------------

TEST_F(ObstacleFixture, ABotsGoodJumpLeavesNearStartXWithinTheGoodRange)
{
    auto& obj = rw.w.CreateObject("Wall");
    obj.transform().SetPosition({120, 0, 0});
    auto& wall = obj.AddComponent<WallObstacle>();
    wall.minAngle = 40;
    wall.maxAngle = 50;
    wall.offset = {-14, 0};
    rw.Lay(wall);
    Character& bot = Racer(true, 40, 6, BotInfo(0, 1));
    Go();
    ASSERT_TRUE(rw.StepUntil([&] { return bot.GetState() == Character::State::Jumping; }, 400));
    EXPECT_NEAR(bot.transform().Position().x, wall.StartX(), 1.f);
    EXPECT_TRUE(wall.susscess);
    const float a = AngleOfJump(bot.jumpTime);
    EXPECT_GE(a, 40 - 0.01f);
    EXPECT_LE(a, 50 + 0.01f);
    EXPECT_TRUE(bot.CheckNearHit(wall.InstanceId()));
}

TEST_F(ObstacleFixture, EqualAnglesGiveExactlyThatAngle)
{
    auto& obj = rw.w.CreateObject("Wall");
    obj.transform().SetPosition({100, 0, 0});
    auto& wall = obj.AddComponent<WallObstacle>(); // min = max = 45
    Character& bot = Racer(true, 70, 0, BotInfo(0, 1));
    Go();
    wall.BotFeedback(bot);
    ASSERT_TRUE(rw.StepUntil([&] { return bot.GetState() == Character::State::Jumping; }, 200));
    EXPECT_EQ(bot.jumpTime, bot.GetJumpTime(45, 24));
}

TEST_F(ObstacleFixture, AMovingObstacleBelowEightSchedulesNothingEvenOnSuccess)
{
    auto& root = rw.w.CreateObject("Group");
    root.transform().SetPosition({100, 0, 0});
    auto& m = rw.w.CreateObject("Member", &root.transform());
    auto& moving = m.AddComponent<MovingObstacle>();
    moving.startPosition = {0, 1, 0};
    moving.endPosition = {0, 1, 0};
    moving.Init(0);
    Character& bot = Racer(true, 75, 0, BotInfo(0, 1));
    Go();
    moving.BotFeedback(bot);
    rw.Step(180);
    EXPECT_NE(bot.GetState(), Character::State::Jumping);
    EXPECT_EQ(bot.jumpTime, 0.f) << "never jumped";
    // Raised, the same roll schedules the good jump.
    m.transform().SetLocalPosition({0, 9, 0});
    moving.BotFeedback(bot);
    ASSERT_TRUE(rw.StepUntil([&] { return bot.GetState() == Character::State::Jumping; }, 200));
}

TEST_F(ObstacleFixture, TheBoostedPlayerGetsNoJumpFromObstaclesOtherThanHoles)
{
    auto& obj = rw.w.CreateObject("Wall");
    obj.transform().SetPosition({150, 0, 0});
    HitVolume(obj, {2, 6, 20});
    auto& wall = obj.AddComponent<WallObstacle>();
    rw.Lay(wall);
    Character& player = Racer(false, 60, 0);
    Go();
    rw.gp->NitroBoost();
    ASSERT_TRUE(rw.StepUntil([&] { return player.transform().Position().x > 170; }, 300));
    EXPECT_EQ(player.jumpTime, 0.f) << "it ran through without jumping";
    EXPECT_EQ(player.GetState(), Character::State::Running) << "immune while boosted";
    EXPECT_TRUE(rw.gp->FailList().empty());
}

// ---- hit reactions ----------------------------------------------------------------------------

TEST_F(ObstacleFixture, TwoLanesBurstOnAStaticObstacleAndBothRunnersFall)
{
    auto& obj = rw.w.CreateObject("Fence");
    obj.transform().SetPosition({100, 0, 0});
    HitVolume(obj, {2, 6, 20});
    auto& fence = obj.AddComponent<StaticObstacle>();
    engine::Rigidbody* topPiece = nullptr;
    fence.exploderTop = &Burster(rw, obj.transform(), 6, &topPiece);
    fence.exploderMid = &Burster(rw, obj.transform(), 0);
    fence.exploderBot = &Burster(rw, obj.transform(), -6);
    fence.Init(4);
    Character& a = Racer(true, 60, 6);
    Character& b = Racer(false, 60, 0);
    Go();
    a.Init(nullptr);
    b.Init(nullptr);
    ASSERT_EQ(a.lane, Lane::Top);
    ASSERT_TRUE(rw.StepUntil([&] { return a.GetState() == Character::State::Fall; }, 200));
    rw.Step(1);
    EXPECT_EQ(b.GetState(), Character::State::Fall);
    EXPECT_TRUE(fence.exploderTop->Exploded());
    EXPECT_TRUE(fence.exploderMid->Exploded());
    EXPECT_FALSE(fence.exploderBot->Exploded());
    EXPECT_EQ(rw.gp->FailList(), std::vector<int>{4});
    rw.Step(10);
    EXPECT_GT(topPiece->Velocity().x, 1.f) << "the burst throws the lane's pieces";
}

TEST_F(ObstacleFixture, AWallBurstsOnceAndStillKnocksDownLaterRunners)
{
    auto& obj = rw.w.CreateObject("Wall");
    obj.transform().SetPosition({100, 0, 0});
    auto& wall = obj.AddComponent<WallObstacle>();
    wall.exploder = &Burster(rw, obj.transform(), 0);
    Character& a = Racer(true, 10, 6);
    Character& b = Racer(true, 10, -6);
    Go();
    EXPECT_FALSE(wall.exploder->Exploded()) << "off until the first hit";
    wall.OnHit(a);
    EXPECT_TRUE(wall.exploder->Exploded());
    EXPECT_FALSE(wall.Visible());
    wall.OnHit(b);
    EXPECT_EQ(b.GetState(), Character::State::Fall);
}

TEST_F(ObstacleFixture, OnlyTheFirstRunnerFallsOnAMovingObstacle)
{
    auto& root = rw.w.CreateObject("Group");
    root.transform().SetPosition({100, 0, 0});
    auto& m = rw.w.CreateObject("Gate", &root.transform());
    auto& body = m.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    auto& vol = HitVolume(m, {2, 6, 20});
    auto& gate = m.AddComponent<MovingObstacle>();
    gate.boxCollider = &vol;
    gate.rb = &body;
    gate.startPosition = {0, 0, 0};
    gate.endPosition = {0, 10, 0};
    gate.Init(1);
    Character& a = Racer(true, 60, 6);
    Character& b = Racer(true, 58, -6);
    Go();
    ASSERT_TRUE(rw.StepUntil(
        [&] { return a.GetState() == Character::State::Fall || b.GetState() == Character::State::Fall; }, 200));
    rw.Step(8);
    EXPECT_NE(a.GetState() == Character::State::Fall, b.GetState() == Character::State::Fall) << "exactly one falls";
    EXPECT_EQ(m.Layer(), GameConst::ObstacleMiddle);
    EXPECT_FALSE(vol.IsTrigger());
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_FALSE(gate.IsMoving()) << "the loop is killed where it stands";
    Character& c = Racer(true, 80, 0);
    gate.NearHit(c);
    EXPECT_FALSE(gate.IsMoving()) << "the next runner coming near leaves a hit obstacle still";
    rw.Step(55);
    EXPECT_FALSE(m.ActiveSelf()) << "gone a second after the hit";
}

TEST_F(ObstacleFixture, AMovingObstacleHitBeforeAnyRunnerCameNearNeverStartsMoving)
{
    // While the jump tutorial is pending no runner comes near, but one may still touch it.
    auto& root = rw.w.CreateObject("Group");
    root.transform().SetPosition({100, 0, 0});
    auto& m = rw.w.CreateObject("Gate", &root.transform());
    auto& gate = m.AddComponent<MovingObstacle>();
    gate.startPosition = {0, 0, 0};
    gate.endPosition = {0, 10, 0};
    gate.Init(0);
    Character& a = Racer(true, 0, 0);
    Go();
    gate.OnHit(a);
    gate.NearHit(a);
    EXPECT_FALSE(gate.IsMoving());
}

TEST_F(ObstacleFixture, AMovingObstaclesEndlessLoopGoesWithIt)
{
    // A race's obstacles go with its scene while the world lives on: their tweens must go too,
    // or every race leaves its gates' loops running for the rest of the process. Gate after
    // gate comes near a runner and goes: the tweens in use stay as many as after the first.
    Character& a = Racer(true, 0, 0);
    Go();
    engine::TweenSystem& tweens = *engine::TweenSystem::Get();
    std::size_t afterFirst = 0;
    for (int round = 0; round < 4; ++round) {
        auto& root = rw.w.CreateObject("Group");
        root.transform().SetPosition({100, 0, 0});
        auto& m = rw.w.CreateObject("Gate", &root.transform());
        auto& gate = m.AddComponent<MovingObstacle>();
        gate.startPosition = {0, 0, 0};
        gate.endPosition = {0, 10, 0};
        gate.Init(0);
        const std::size_t before = tweens.RecordsInUse();
        gate.NearHit(a);
        rw.Step(10);
        ASSERT_TRUE(gate.IsMoving());
        ASSERT_GT(tweens.RecordsInUse(), before);
        rw.w.Destroy(&root);
        rw.Step(3);
        if (round == 0) afterFirst = tweens.RecordsInUse();
        EXPECT_EQ(tweens.RecordsInUse(), afterFirst) << "after gate " << round + 1;
    }
}

TEST_F(ObstacleFixture, AMovingObstacleLoopsAfterTheFirstNearHit)
{
    auto& root = rw.w.CreateObject("Group");
    root.transform().SetPosition({100, 0, 4});
    auto& m = rw.w.CreateObject("Gate", &root.transform());
    m.transform().SetLocalPosition({0, 0, 6});
    auto& gate = m.AddComponent<MovingObstacle>();
    gate.startPosition = {0, 0, 0};
    gate.endPosition = {0, 10, 0};
    gate.Init(0);
    // It keeps its lane: both ends take its own z.
    EXPECT_EQ(gate.start.z, 6.f);
    EXPECT_EQ(gate.end.z, 6.f);
    EXPECT_EQ(m.transform().LocalPosition(), gate.start);
    Character& a = Racer(true, 0, 0);
    Go();
    gate.NearHit(a);
    EXPECT_TRUE(gate.IsMoving());
    rw.Step(49); // 0.8 s there
    EXPECT_NEAR(glm::distance(m.transform().LocalPosition(), gate.end), 0.f, 0.05f);
    gate.NearHit(a); // a later runner changes nothing
    rw.Step(60 + 48);
    EXPECT_NEAR(glm::distance(m.transform().LocalPosition(), gate.start), 0.f, 0.05f);
    rw.Step(60 + 50); // next cycle, at the far end again (period 3.6 s)
    EXPECT_NEAR(glm::distance(m.transform().LocalPosition(), gate.end), 0.f, 0.05f);
}

TEST_F(ObstacleFixture, ASpinnerTurnsUntilItsFirstHit)
{
    auto& obj = rw.w.CreateObject("Spinner");
    obj.transform().SetPosition({100, 4, 0});
    auto& body = obj.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    auto& vol = HitVolume(obj, {2, 2, 16}, {0, 0, 0});
    auto& spin = obj.AddComponent<SpinningObstacle>();
    spin.collider = &vol;
    spin.rb = &body;
    spin.Init(0);
    Character& a = Racer(true, 10, 6);
    Character& b = Racer(true, 10, -6);
    Go();
    rw.Step(75); // a quarter turn in 1.25 s
    const Vector3 fwd = obj.transform().Rotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(std::fabs(fwd.y), 1.f, 0.08f);
    spin.OnHit(a);
    spin.OnHit(b);
    EXPECT_EQ(a.GetState(), Character::State::Fall);
    EXPECT_NE(b.GetState(), Character::State::Fall);
    EXPECT_FALSE(vol.IsTrigger());
    EXPECT_FALSE(body.IsKinematic());
    rw.Step(30);
    EXPECT_TRUE(obj.ActiveSelf());
    EXPECT_FALSE(engine::Tweens::IsTweening(&obj)) << "the spin stopped";
    rw.Step(32);
    EXPECT_FALSE(obj.ActiveSelf());
}

TEST_F(ObstacleFixture, ARollerIsPushedByEveryRunnerThatComesNearAndShrinksAwayWhenHit)
{
    auto& obj = rw.w.CreateObject("Roller");
    obj.SetLayer(GameConst::PlayerTriggerLayer);
    obj.transform().SetPosition({100, 1.5f, 0});
    auto& body = obj.AddComponent<engine::Rigidbody>();
    body.SetMass(2);
    body.SetUseGravity(false);
    obj.AddComponent<engine::SphereCollider>();
    auto& roller = obj.AddComponent<RollerObstacle>();
    roller.rb = &body;
    Character& a = Racer(true, 10, 6);
    Character& b = Racer(true, 10, 0);
    Character& c = Racer(true, 10, -6);
    Go();
    for (Character* r : {&a, &b, &c}) roller.NearHit(*r);
    rw.Step(2);
    // Three pushes of 700 N over one 0.02 s step each, on 2 kg.
    EXPECT_NEAR(body.Velocity().x, -3 * 700 * 0.02f / 2, 0.2f);
    roller.OnHit(a);
    roller.OnHit(b);
    EXPECT_EQ(a.GetState(), Character::State::Fall);
    EXPECT_NE(b.GetState(), Character::State::Fall);
    rw.Step(30);
    EXPECT_LT(obj.transform().LocalScale().x, 0.6f);
    EXPECT_TRUE(obj.ActiveSelf());
    rw.Step(20);
    EXPECT_FALSE(obj.ActiveSelf()) << "hidden once shrunk to nothing";
}

TEST_F(ObstacleFixture, ARollerKnocksDownTheRunnerItRollsInto)
{
    auto& obj = rw.w.CreateObject("Roller");
    obj.SetLayer(Layers::DynamicObstacle);
    obj.transform().SetPosition({80, 1.5f, 0});
    auto& body = obj.AddComponent<engine::Rigidbody>();
    body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    obj.AddComponent<engine::SphereCollider>().SetRadius(1.5f);
    auto& roller = obj.AddComponent<RollerObstacle>();
    roller.rb = &body;
    Character& a = Racer(true, 40, 0);
    Go();
    ASSERT_TRUE(rw.StepUntil([&] { return a.GetState() == Character::State::Fall; }, 300));
    EXPECT_FALSE(roller.Visible());
}

TEST_F(ObstacleFixture, AHollowTreeTipsOverAndGoesAfterTwoSeconds)
{
    auto& obj = rw.w.CreateObject("Tree");
    obj.transform().SetPosition({100, 0, 0});
    auto& tree = obj.AddComponent<HollowTreeObstacle>();
    Character& a = Racer(true, 10, 0);
    Go();
    tree.OnHit(a);
    tree.OnHit(a);
    EXPECT_EQ(a.GetState(), Character::State::Fall);
    rw.Step(61);
    const Vector3 e = obj.transform().EulerAngles();
    EXPECT_NEAR(engine::math::DeltaAngle(e.z, -80.f), 0.f, 0.5f);
    EXPECT_TRUE(obj.ActiveSelf());
    rw.Step(60);
    EXPECT_FALSE(obj.ActiveSelf());
}

TEST_F(ObstacleFixture, AGroupPassesNearHitsAndSchedulingToTheRunnersLane)
{
    auto& root = rw.w.CreateObject("Group");
    root.transform().SetPosition({100, 0, 0});
    auto& group = root.AddComponent<GroupObstacle>();
    std::vector<MovingObstacle*> members;
    for (float z : {6.f, 0.f}) {
        auto& m = rw.w.CreateObject("M", &root.transform());
        m.transform().SetLocalPosition({0, 9, z});
        auto& mo = m.AddComponent<MovingObstacle>();
        mo.startPosition = {0, 9, 0};
        mo.endPosition = {0, 12, 0};
        members.push_back(&mo);
        group.obstacles.emplace_back(&mo);
    }
    group.obstacles.emplace_back(nullptr); // the bottom lane has no member
    {
        engine::LogCapture cap;
        group.Init(6);
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "member 2 is missing"));
    }
    EXPECT_EQ(members[0]->Index(), 6);
    Character& top = Racer(true, 80, 6, BotInfo(0, 1));
    Character& bot = Racer(true, 80, -6, BotInfo(0, 1));
    Go();
    top.Init(nullptr);
    bot.Init(nullptr);
    group.NearHit(top);
    EXPECT_TRUE(members[0]->IsMoving());
    EXPECT_FALSE(members[1]->IsMoving());
    group.NearHit(bot); // no member: nothing
    group.BotFeedback(bot);
    group.BotFeedback(top);
    ASSERT_TRUE(rw.StepUntil([&] { return top.GetState() == Character::State::Jumping; }, 120));
    EXPECT_NE(bot.GetState(), Character::State::Jumping);
}

TEST_F(ObstacleFixture, AnExploderIsOffUntilItBurstsAndThenPushesWhatItHolds)
{
    auto& root = rw.w.CreateObject("Wall");
    root.transform().SetPosition({100, 0, 0});
    engine::Rigidbody* piece = nullptr;
    Exploder& ex = Burster(rw, root.transform(), 0, &piece);
    auto& wall = root.AddComponent<WallObstacle>();
    wall.exploder = &ex;
    wall.Init(0);
    rw.Step(30);
    EXPECT_TRUE(piece->IsSleeping()) << "pieces rest from Init";
    EXPECT_FALSE(ex.Exploded());
    EXPECT_NEAR(piece->Velocity().x, 0.f, 1e-3f);
    ex.Explode();
    ex.Explode();
    rw.Step(3);
    EXPECT_TRUE(ex.Exploded());
    EXPECT_GT(piece->Velocity().x, 10.f);
}

// ---- power-up boxes ---------------------------------------------------------------------------

namespace
{
PowerUpsItem& Box(RaceWorld& rw, engine::SceneObject& parent, float x)
{
    auto& b = rw.w.CreateObject("Box", &parent.transform());
    b.SetLayer(Layers::Gameplay);
    b.transform().SetPosition({x, 2, 0});
    auto& vol = b.AddComponent<engine::BoxCollider>();
    vol.SetIsTrigger(true);
    vol.SetSize({2, 2, 20});
    return b.AddComponent<PowerUpsItem>();
}
} // namespace

TEST_F(ObstacleFixture, ABoxIsHiddenUntilPutAndOnlyThePlayerTakesIt)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lr_race_box_test";
    std::filesystem::create_directories(dir);
    engine::AppPaths::SetDataDir(dir.string());
    Profile::Instance()->SetLevel(5);

    rw.w.BeginBatch();
    auto& root = rw.w.CreateObject("Wall");
    root.transform().SetPosition({100, 0, 0});
    PowerUpsItem& box = Box(rw, root, 100);
    auto& wall = root.AddComponent<WallObstacle>();
    wall.powerUps = &box;
    rw.w.EndBatch();
    EXPECT_FALSE(box.gameObject().ActiveSelf()) << "hidden on creation";
    wall.PutPowerUps();
    EXPECT_TRUE(box.gameObject().ActiveSelf());
    box.power = Gameplay::PowerUpsType::HighJump;

    Character& bot = Racer(true, 70, 0);
    Character& player = Racer(false, 50, 0);
    Go();
    ASSERT_TRUE(rw.StepUntil([&] { return bot.transform().Position().x > 105; }, 200));
    EXPECT_TRUE(box.gameObject().ActiveSelf()) << "a bot passes through";
    ASSERT_TRUE(rw.StepUntil([&] { return !box.gameObject().ActiveSelf(); }, 200));
    EXPECT_EQ(rw.gp->PowerUps(), Gameplay::PowerUpsType::HighJump);
    (void)player;
}

TEST_F(ObstacleFixture, BoxesDrawNitroOrHighJumpAndAlwaysNitroAtLevelTwo)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lr_race_box_test2";
    std::filesystem::create_directories(dir);
    engine::AppPaths::SetDataDir(dir.string());
    auto& root = rw.w.CreateObject("Holder");
    PowerUpsItem& box = Box(rw, root, 0);
    Profile::Instance()->SetLevel(3);
    int nitro = 0, high = 0;
    for (int i = 0; i < 400; ++i) {
        box.RandomType();
        nitro += box.power == Gameplay::PowerUpsType::NitroBoost;
        high += box.power == Gameplay::PowerUpsType::HighJump;
    }
    EXPECT_EQ(nitro + high, 400);
    EXPECT_NEAR(nitro, 200, 40);
    Profile::Instance()->SetLevel(2);
    for (int i = 0; i < 100; ++i) {
        box.RandomType();
        EXPECT_EQ(box.power, Gameplay::PowerUpsType::NitroBoost);
    }
}
