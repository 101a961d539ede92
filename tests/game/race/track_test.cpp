/*
 * Checks that a race track is laid ahead of the player, recycled behind it and cut open where a
 * hole lands. In the track tests a level goes to a disabled race controller, the builder's Init
 * lays the opening stretch from it, and each DoFrame then compares the track with a player
 * position set by hand. Results are read from the builder's live and full lists, from the global
 * render settings and from captured log lines. The digging tests need no builder: they wire one
 * floor from two road pieces, then either call Dig directly or place hole objects and step the
 * world.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "game/race/environment_data.h"
#include "game/race/floor.h"
#include "game/race/hole.h"
#include "game/race/power_ups_item.h"
#include "game/race/race_registration.h"
#include "race_test_world.h"

using namespace racetest;

namespace
{
/// A track builder on the test theme, a player that the test moves by hand.
struct TrackFixture : ::testing::Test
{
    engine::World w;
    Gameplay* gp = nullptr;
    Platform* platform = nullptr;
    Character* player = nullptr;
    engine::SceneObject* pool = nullptr;

    // Singletons, asset root, random seed and theme override are process-wide and would carry over
    // from an earlier test, so they are set before the first object exists.
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        RegisterRaceContentTypes();
        engine::AppPaths::SetAssetsRoot(std::string(LR_TEST_FIXTURES) + "/race");
        engine::Random::Seed(3);
        // -1 means no override, so the level's own theme is used.
        Platform::SetCustomThemeId(-1);
        gp = &w.CreateObject("Gameplay").AddComponent<Gameplay>();
        gp->SetEnabled(false); // the race-wide face only
        player = &w.CreateObject("Player").AddComponent<Character>();
        gp->SetPlayer(player);
        auto& trackObj = w.CreateObject("Track");
        platform = &trackObj.AddComponent<Platform>();
        pool = &w.CreateObject("ObstaclePool");
        platform->obstaclePool = pool;
        platform->invisibleFloor = "Environments/InvisibleFloor";
        gp->platform = platform;
    }

    // Init takes no arguments and works from the level held by the controller, so SetLevelData has
    // to come first.
    void Build(std::vector<std::string> obstacles, std::vector<int> powers = {}, std::string theme = "TestLand")
    {
        LevelData level;
        level.environmentName = std::move(theme);
        level.obstacleList = std::move(obstacles);
        level.powerList = std::move(powers);
        gp->SetLevelData(level);
        platform->Init();
    }
    // Teleports the player without stepping the world; the builder reacts only at the next DoFrame
    // call.
    void PlayerAt(float x) { player->transform().SetPosition({x, Character::groundY, 0}); }
    // Covers just the live window, rear to front. AllObstacles also keeps the ones already
    // recycled, so the two differ in size after the first recycling.
    std::vector<float> ObstacleXs() const
    {
        std::vector<float> xs;
        for (auto& o : platform->Obstacles()) xs.push_back(o->transform().Position().x);
        return xs;
    }
    std::vector<float> FloorXs() const
    {
        std::vector<float> xs;
        for (auto& f : platform->Floors()) xs.push_back(f->transform().Position().x);
        return xs;
    }
    static std::vector<std::string> Walls(int n)
    {
        return std::vector<std::string>(static_cast<std::size_t>(n), "WallMedium");
    }
};
} // namespace

TEST_F(TrackFixture, TheStartLaysFourFloorsAndTheFirstFourObstacles)
{
    Build(Walls(10));
    // A floor's position is its start edge and floors are 100 long, so they run without gaps from
    // -20 to 380.
    EXPECT_EQ(FloorXs(), (std::vector<float>{-20, 80, 180, 280}));
    // The opening obstacles sit at exactly 80 * (index + 1), with no random offset; that starts
    // with the fifth one.
    EXPECT_EQ(ObstacleXs(), (std::vector<float>{80, 160, 240, 320}));
    EXPECT_EQ(platform->NextObstacleIndex(), 4);
    EXPECT_EQ(Platform::FirstObstacle(), platform->Obstacles().front().Get());
    ASSERT_EQ(platform->AllObstacles().size(), 4u);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(platform->AllObstacles()[j]->Index(), j);
    for (auto& o : platform->Obstacles()) EXPECT_EQ(o->transform().Parent(), &pool->transform());
    // The road pool is made at the start, hidden, so that recycling a floor makes nothing.
    EXPECT_FALSE(platform->AvailableFloors().empty()) << "the pool is built at the start";
    for (const auto& f : platform->AvailableFloors()) EXPECT_FALSE(f->gameObject().ActiveInHierarchy());
    // The obstacles still to come wait in the stock, asleep until laid.
    EXPECT_EQ(platform->AllObstacles().size(), 4u);
    // Passing true visits sleeping objects too, so the stocked obstacles are seen here and
    // skipped.
    for (const Obstacle* o : platform->gameObject().GetComponentsInChildren<Obstacle>(true)) {
        if (!o->gameObject().ActiveInHierarchy()) continue;
        EXPECT_EQ(o->transform().Parent(), &pool->transform());
    }
    EXPECT_EQ(engine::RenderSettings::fogColor, GameConst::ColorFromRgb(0x112233));
    ASSERT_NE(engine::RenderSettings::skybox, nullptr);
    EXPECT_EQ(engine::RenderSettings::skybox->GetColor("_TopColor"), GameConst::ColorFromRgb(0x2040A0));
}

TEST_F(TrackFixture, TheFirstObstacleRecyclingComesWhenThePlayerPassesOneSixty)
{
    Build(Walls(8));
    float recycledAt = -1;
    // Steps of 0.5 are exact in a float, so recycledAt can be compared for equality. The head
    // stands at 80: at x = 160 it is exactly 80 behind and stays, and 160.5 is the first step
    // beyond that.
    for (float x = 0; x <= 200; x += 0.5f) {
        PlayerAt(x);
        // Taken before DoFrame because the call may drop it from the live list; the pointer is
        // still usable afterwards since the obstacle is only hidden.
        Obstacle* head = platform->Obstacles().front().Get();
        platform->DoFrame();
        if (platform->Obstacles().front().Get() != head) {
            recycledAt = x;
            EXPECT_FALSE(head->gameObject().ActiveSelf()) << "the rear obstacle is hidden, not reused";
            break;
        }
    }
    EXPECT_EQ(recycledAt, 160.5f);
    const std::vector<float> xs = ObstacleXs();
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_GE(xs.back(), 320 + 80 - 5.f);
    EXPECT_LE(xs.back(), 320 + 80 + 5.f);
    EXPECT_EQ(platform->AllObstacles().size(), 5u);
    EXPECT_EQ(platform->AllObstacles().back()->Index(), 4);
    // However far the player has gone, one obstacle moves per frame.
    PlayerAt(2000);
    platform->DoFrame();
    // The first recycling took the index from 4 to 5, and this single frame takes it to 6,
    // although the player is far past every obstacle.
    EXPECT_EQ(platform->NextObstacleIndex(), 6);
    for (int i = 0; i < 10; ++i) platform->DoFrame();
    EXPECT_EQ(platform->NextObstacleIndex(), 8) << "nothing after the level's last obstacle";
    EXPECT_EQ(platform->AllObstacles().size(), 8u);
    // With nothing left to lay, the rear obstacle is not removed either: the window stays at the
    // last four, indices 4 to 7.
    EXPECT_EQ(platform->Obstacles().size(), 4u);
    // Later obstacles follow at 80 +- 5 from the one before.
    const std::vector<float> later = ObstacleXs();
    for (std::size_t i = 1; i < later.size(); ++i) {
        EXPECT_GE(later[i] - later[i - 1], 75.f);
        EXPECT_LE(later[i] - later[i - 1], 85.f);
    }
}

TEST_F(TrackFixture, ATwoObstacleLevelNeverRecycles)
{
    Build(Walls(2));
    EXPECT_EQ(ObstacleXs(), (std::vector<float>{80, 160}));
    // The index starts at 4 however short the level is. Here that is already past the two entries,
    // so no frame finds anything to lay and both walls stay.
    EXPECT_EQ(platform->NextObstacleIndex(), 4);
    PlayerAt(5000);
    for (int i = 0; i < 5; ++i) platform->DoFrame();
    EXPECT_EQ(ObstacleXs(), (std::vector<float>{80, 160}));
    EXPECT_EQ(platform->AllObstacles().size(), 2u);
}

TEST_F(TrackFixture, FloorsRecycleFromThePoolAndFreshInstancesWhenItIsEmpty)
{
    Build(Walls(3));
    // At 80 the floor starting at -20 is exactly 100 behind and stays; the limit must be exceeded,
    // as it is at 80.5.
    PlayerAt(80);
    platform->DoFrame();
    EXPECT_EQ(FloorXs().front(), -20.f) << "a floor goes once its start is more than 100 behind";
    PlayerAt(80.5f);
    platform->DoFrame();
    EXPECT_EQ(FloorXs(), (std::vector<float>{80, 180, 280, 380}));
    // The list still holds three after one of them was laid at 380: floors in use stay in it, and
    // being hidden is what marks one as free.
    ASSERT_EQ(platform->AvailableFloors().size(), 3u) << "one pool floor per template";
    // An invisible floor stays where the recycled one was.
    engine::Transform* inv = platform->transform().Find("InvisibleFloor");
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->Position().x, -20.f);

    // Remembers the pool floors by address, to tell them from instances made later.
    std::set<const Floor*> pool;
    for (auto& f : platform->AvailableFloors()) pool.insert(f.Get());
    auto live = [&] {
        int fromPool = 0;
        for (auto& f : platform->Floors()) fromPool += pool.count(f.Get()) ? 1 : 0;
        return fromPool;
    };
    EXPECT_EQ(live(), 1);
    // Each move of 100 drops one floor. Here 80 and then 180 go, both from the opening four, so
    // the pool floors end up at 380, 480 and 580 with none free.
    PlayerAt(180.5f);
    platform->DoFrame();
    PlayerAt(280.5f);
    platform->DoFrame();
    EXPECT_EQ(live(), 3);
    PlayerAt(380.5f);
    platform->DoFrame();
    const Floor* fresh = platform->Floors().back().Get();
    EXPECT_EQ(pool.count(fresh), 0u) << "every pool floor is shown: a fresh instance";
    EXPECT_EQ(live(), 3);
    EXPECT_EQ(FloorXs().back(), 680.f);
    // The rear pool floor, once hidden, comes round to the front again.
    PlayerAt(480.5f);
    platform->DoFrame();
    EXPECT_EQ(pool.count(platform->Floors().back().Get()), 1u);
    EXPECT_EQ(FloorXs(), (std::vector<float>{480, 580, 680, 780}));
}

TEST_F(TrackFixture, AThemeOverrideHoldsForOneRace)
{
    Platform::SetCustomThemeId(1); // "Beach"
    Build(Walls(2));
    // Init uses up the override and puts it back to -1.
    EXPECT_EQ(Platform::CustomThemeId(), -1);
    for (auto& f : platform->Floors()) EXPECT_EQ(f->gameObject().Name(), "FloorD");
    EXPECT_EQ(engine::RenderSettings::fogColor, GameConst::ColorFromRgb(0xAABBCC));
    // The next race uses its level's theme again.
    Platform& next = w.CreateObject("Track2").AddComponent<Platform>();
    gp->platform = &next;
    next.Init();
    for (auto& f : next.Floors()) EXPECT_NE(f->gameObject().Name(), "FloorD");
}

TEST_F(TrackFixture, TheObstacleAheadOfAnX)
{
    Build(Walls(4));
    EXPECT_EQ(platform->GetAheadObstacle(0)->transform().Position().x, 80.f);
    // Ahead is strict: an obstacle exactly at the given x does not count, so 80 yields the one at
    // 160 and 320 yields null.
    EXPECT_EQ(platform->GetAheadObstacle(80)->transform().Position().x, 160.f);
    EXPECT_EQ(platform->GetAheadObstacle(100)->transform().Position().x, 160.f);
    EXPECT_EQ(platform->GetAheadObstacle(320), nullptr);
    EXPECT_EQ(platform->GetAheadObstacle(1000), nullptr);
}

TEST_F(TrackFixture, BoxesGoToTheObstaclesOfThePowerList)
{
    Build({"BoxWall", "BoxWall", "WallMedium", "BoxWall", "BoxWall", "BoxWall"}, {1, 4});
    // Looks up by index in the full list, so box(4) may be called only after the fifth obstacle
    // has been laid.
    auto box = [&](int j) { return platform->AllObstacles()[static_cast<std::size_t>(j)]->powerUps.Get(); };
    EXPECT_FALSE(box(0)->gameObject().ActiveSelf()) << "boxes are hidden unless listed";
    EXPECT_TRUE(box(1)->gameObject().ActiveSelf());
    EXPECT_NE(box(1)->power, Gameplay::PowerUpsType::None);
    EXPECT_FALSE(box(3)->gameObject().ActiveSelf());
    // An entry leaves the list when its obstacle is laid: 1 is used up at the start, 4 waits for
    // the recycling at x = 161.
    EXPECT_EQ(platform->PowerList(), std::vector<int>{4});
    PlayerAt(161);
    platform->DoFrame();
    EXPECT_TRUE(box(4)->gameObject().ActiveSelf());
    EXPECT_TRUE(platform->PowerList().empty());
}

TEST_F(TrackFixture, BadContentIsReportedAndSkipped)
{
    engine::LogCapture cap;
    Build({"WallMedium", "NoSuchObstacle", "NotAnObstacle", "WallMedium", "WallMedium"});
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "NoSuchObstacle"));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Obstacles/NotAnObstacle': the root carries no obstacle"));
    // Entries that fail keep their slots: 160 and 240 stay empty, and index 3 still lands at 320
    // instead of moving up.
    EXPECT_EQ(ObstacleXs(), (std::vector<float>{80, 320}));
    // Recycling goes on with the next obstacle that can be laid.
    PlayerAt(200);
    platform->DoFrame();
    EXPECT_EQ(platform->AllObstacles().size(), 3u);
}

TEST_F(TrackFixture, AThemeWithoutFloorsFallsBackToOneThatHasThem)
{
    engine::LogCapture cap;
    Build(Walls(2), {}, "EmptyLand");
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "theme 'EmptyLand' has no floor that loads"));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "built in 'Beach'"));
    ASSERT_EQ(platform->Floors().size(), 4u);
    EXPECT_EQ(platform->Floors().front()->gameObject().Name(), "FloorD");
    // Drops the first build's messages, so the next check sees only those about a theme whose data
    // cannot be loaded, unlike one that loads but has no floors.
    cap.Clear();
    Platform& other = w.CreateObject("Track2").AddComponent<Platform>();
    gp->platform = &other;
    LevelData level;
    level.environmentName = "Atlantis";
    gp->SetLevelData(level);
    other.Init();
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Environments/AtlantisData"));
    EXPECT_EQ(other.Floors().size(), 4u);
}

// ---- floors and holes -------------------------------------------------------------------------

namespace
{
struct DigFixture : ::testing::Test
{
    RaceWorld rw;
    Floor* floor = nullptr;
    engine::SceneObject* left = nullptr;
    engine::SceneObject* right = nullptr;
    // Not zero, so that mixing up world and local x would show in the results.
    static constexpr float floorX = 180;

    void SetUp() override
    {
        rw.w.BeginBatch();
        auto& f = rw.w.CreateObject("Floor");
        f.SetLayer(Layers::Gameplay);
        f.transform().SetPosition({floorX, 0, 0});
        // The trigger covers local x 0 to 100 and y -2 to 0, the full length of the floor.
        auto& vol = f.AddComponent<engine::BoxCollider>();
        vol.SetIsTrigger(true);
        vol.SetCenter({50, -1, 0});
        vol.SetSize({100, 2, 20});
        left = &rw.w.CreateObject("Left", &f.transform());
        left->transform().SetLocalPosition({50, -0.5f, 0});
        left->transform().SetLocalScale({100, 1, 20});
        right = &rw.w.CreateObject("Right", &f.transform());
        right->transform().SetLocalPosition({100, -0.5f, 0});
        // Starts with zero width at the far end and switched off: an undug floor is the left piece
        // alone.
        right->transform().SetLocalScale({0, 1, 20});
        right->SetActive(false);
        floor = &f.AddComponent<Floor>();
        floor->leftRoad = left;
        floor->rightRoad = right;
        rw.w.EndBatch();
    }
    // The volume is 14 wide and reaches from y -16 to 6, so it overlaps the floor's trigger. The
    // body is kinematic, so gravity does not pull the hole down.
    Hole& MakeHole(float x)
    {
        auto& h = rw.w.CreateObject("Hole");
        h.SetLayer(Hole::layer);
        h.transform().SetPosition({x, 0, 0});
        h.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        auto& vol = h.AddComponent<engine::BoxCollider>();
        vol.SetIsTrigger(true);
        vol.SetCenter({0, -5, 0});
        vol.SetSize({14, 22, 20});
        return h.AddComponent<Hole>();
    }
};
} // namespace

TEST_F(DigFixture, TheGapCentreStaysSevenFromEitherEnd)
{
    const struct
    {
        float local, centre;
    } cases[] = {{3, 14}, {14, 14}, {13.9f, 14}, {50, 50}, {86, 86}, {86.1f, 86}, {97, 86}, {-5, 14}};
    // Half the gap is 7 and each piece keeps at least 7, which limits the centre to 14..86. For a
    // centre of 50 the left piece is 43 wide at 21.5 and the right one 43 wide at 78.5.
    for (auto c : cases) {
        // Closes the gap of the previous case, so each one digs a whole floor.
        floor->ReSpawn();
        const engine::Vector3 at = floor->Dig({floorX + c.local, 0.3f, 2}, 14);
        EXPECT_FLOAT_EQ(at.x, floorX + c.centre) << c.local;
        EXPECT_FLOAT_EQ(at.y, 0.3f);
        EXPECT_FLOAT_EQ(at.z, 2.f);
        EXPECT_FLOAT_EQ(left->transform().LocalScale().x, c.centre - 7);
        EXPECT_FLOAT_EQ(left->transform().LocalPosition().x, (c.centre - 7) / 2);
        EXPECT_FLOAT_EQ(right->transform().LocalScale().x, 100 - (c.centre + 7));
        EXPECT_FLOAT_EQ(right->transform().LocalPosition().x, c.centre + 7 + (100 - (c.centre + 7)) / 2);
        EXPECT_EQ(right->transform().LocalScale().y, 1.f) << "the section of the pieces is the template's";
        EXPECT_EQ(right->transform().LocalScale().z, 20.f);
    }
    floor->ReSpawn();
    EXPECT_FALSE(floor->Diged());
    EXPECT_EQ(left->transform().LocalScale().x, 100.f);
    EXPECT_EQ(left->transform().LocalPosition().x, 50.f);
    EXPECT_FALSE(right->ActiveSelf()) << "no gap: the right piece is off";
}

TEST_F(DigFixture, AHoleThreeFromTheFloorStartMovesToLocalFourteen)
{
    Hole& hole = MakeHole(floorX + 3);
    // Dig is not called by the test; the overlap found while stepping triggers it. The hole at
    // local 3 is itself moved to 14, leaving 7 on the left and 100 - 21 = 79 on the right.
    rw.Step(3);
    EXPECT_TRUE(hole.Diged());
    EXPECT_TRUE(floor->Diged());
    EXPECT_FLOAT_EQ(hole.transform().Position().x, floorX + 14);
    EXPECT_FLOAT_EQ(left->transform().LocalScale().x, 7.f);
    EXPECT_TRUE(right->ActiveSelf());
    EXPECT_FLOAT_EQ(right->transform().LocalScale().x, 79.f);
}

TEST_F(DigFixture, ASecondHoleOnADugFloorDisappears)
{
    Hole& first = MakeHole(floorX + 40);
    rw.Step(3);
    ASSERT_TRUE(floor->Diged());
    // The gaps would span local 33 to 47 and 73 to 87. They do not touch, so the second hole is
    // turned away because the floor is already dug, not for lack of room.
    Hole& second = MakeHole(floorX + 80);
    rw.Step(3);
    EXPECT_FALSE(second.gameObject().ActiveSelf());
    EXPECT_FALSE(second.Diged());
    EXPECT_TRUE(first.gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(first.transform().Position().x, floorX + 40);
}
