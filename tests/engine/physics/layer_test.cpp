// The layer matrix: the settings file, filtering of pairs, and layer changes at run time.
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "physics_fixture.h"

using namespace physics_test;

namespace
{
using Lines = std::vector<std::string>;
}

TEST_F(PhysicsTest, MatrixDecidesWhichLayersMeet)
{
    physics.IgnoreLayerCollision(9, 18);
    Record(Trigger("obstacle", {0, 0, 0}, {4, 4, 4}, 11));
    Record(Trigger("hole", {0, 0, 0}, {4, 4, 4}, 18));
    BodyBox("player", {0, 0, 0}, false, 9);
    Steps(2);
    EXPECT_EQ(log, (Lines{"obstacle+player"})) << "layer 9 meets 11; the matrix keeps 9 from 18";
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(18, 9)) << "symmetric";
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughSolids)
{
    physics.SetGravity({0, -20, 0});
    physics.IgnoreLayerCollision(19, 0);
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& ghost = BodyBox("ghost", {0, 2, 0}, true, 19);
    Rigidbody& crate = BodyBox("crate", {3, 2, 0}, true, 9);
    Steps(50);
    EXPECT_LT(ghost.transform().Position().y, -2.f);
    EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, LayerChangeAppliesOnTheNextStep)
{
    physics.IgnoreLayerCollision(10, 9);
    Recorder& rec = Record(Trigger("zone", {0, 0, 0}, {4, 4, 4}, 10));
    Rigidbody& rb = BodyBox("body", {0, 0, 0}, false, 9);
    Steps(2);
    EXPECT_EQ(rec.enters, 0);
    rb.gameObject().SetLayer(11);
    EXPECT_EQ(rec.enters, 0) << "nothing happens before the step";
    Steps(1);
    EXPECT_EQ(rec.enters, 1);
    rb.gameObject().SetLayer(9);
    Steps(1);
    EXPECT_EQ(rec.exits, 1);
    // The trigger's own layer works the same way.
    rec.gameObject().SetLayer(12);
    Steps(1);
    EXPECT_EQ(rec.enters, 2);
}

TEST_F(PhysicsTest, MatrixChangedAtRunTimeSeparatesTouchingPairs)
{
    Recorder& rec = Record(Trigger("zone", {0, 0, 0}, {4, 4, 4}, 11));
    BodyBox("body", {0, 0, 0}, false, 9);
    Steps(1);
    ASSERT_EQ(rec.enters, 1);
    physics.IgnoreLayerCollision(9, 11);
    Steps(1);
    EXPECT_EQ(rec.exits, 1);
    physics.IgnoreLayerCollision(9, 11, false);
    Steps(1);
    EXPECT_EQ(rec.enters, 2);
}

TEST(PhysicsSettings, AssetFileNamesTheGameLayers)
{
    LogCapture cap;
    const PhysicsSettings s = PhysicsSettings::Load(std::string(LR_SOURCE_ASSETS) + "/physics.json");
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0);
    EXPECT_EQ(s.layers.NameToLayer("Player"), 9);
    EXPECT_EQ(s.layers.NameToLayer("PlayerTrigger"), 11);
    EXPECT_EQ(s.layers.NameToLayer("Hole"), 18);
    EXPECT_EQ(s.layers.NameToLayer("Enemy"), 19);
    EXPECT_TRUE(s.layers.Collides(9, 11));
    EXPECT_TRUE(s.layers.Collides(19, 18));
    EXPECT_TRUE(s.layers.Collides(9, 0));
    EXPECT_FALSE(s.layers.Collides(9, 19)) << "runners pass through each other";
    EXPECT_FALSE(s.layers.Collides(19, 19));
    // The road's trigger is there to find the holes laid on it; obstacle pieces, hit volumes and
    // boxes passing through it would cost contact tests and tell it nothing.
    const int background = s.layers.NameToLayer("Background");
    EXPECT_TRUE(s.layers.Collides(background, s.layers.NameToLayer("Hole")));
    for (const char* other : {"Default", "Gameplay", "ObstacleMiddle", "PlayerTrigger", "ObstacleTop", "ObstacleBottom",
                              "ExploderMiddle", "DynamicObstacle", "Background"})
        EXPECT_FALSE(s.layers.Collides(background, s.layers.NameToLayer(other))) << other;
    EXPECT_EQ(s.layers.GetMask({"Player", "Enemy"}), (1u << 9) | (1u << 19));
}

TEST(PhysicsSettings, FaultsAreLoggedWithFileAndPointerAndTheRestStillApplies)
{
    LogCapture cap;
    const PhysicsSettings s = PhysicsSettings::Parse(R"({
        "layers": {"9": "Player", "40": "Nope", "x": "Bad", "3": 7},
        "ignore": [["Player", 19], ["Ghost", 1], [2], [33, 1], ["4", "5"]],
        "gravity": [0, "down", 0],
        "sleepAfter": -1,
        "solverIterations": 2.5
    })",
                                                     "test.json");
    EXPECT_FALSE(s.layers.Collides(9, 19));
    EXPECT_FALSE(s.layers.Collides(4, 5)) << "numbers may be written as strings";
    EXPECT_TRUE(s.layers.Collides(1, 1));
    EXPECT_EQ(s.layers.Name(3), "");
    EXPECT_EQ(s.gravity, Vector3(0, -9.81f, 0));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /layers/40"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /layers/x"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /layers/3"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /ignore/1/0: unknown layer 'Ghost'"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /ignore/2"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /ignore/3/0"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /gravity"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /sleepAfter"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "test.json: /solverIterations"));
    EXPECT_EQ(s.sleepAfter, 2.f);
    EXPECT_EQ(s.solverIterations, 10);
}

TEST(PhysicsSettings, MissingOrDamagedFileFallsBackToEverythingMeets)
{
    LogCapture cap;
    PhysicsSettings missing = PhysicsSettings::Load(std::string(LR_TEST_FIXTURES) + "/no_such_physics.json");
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "no_such_physics.json: not found"));
    EXPECT_TRUE(missing.layers.Collides(9, 19));
    PhysicsSettings broken = PhysicsSettings::Parse("{\"ignore\": [[9, 19]", "broken.json");
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "broken.json: not valid JSON"));
    EXPECT_TRUE(broken.layers.Collides(9, 19));
}

TEST(PhysicsSettings, GravityComesFromTheFile)
{
    World w;
    auto& physics = w.System<PhysicsSystem>();
    physics.ApplySettings(PhysicsSettings::Parse(R"({"gravity": [0, -20, 0]})", "g.json"));
    EXPECT_EQ(physics.Gravity(), Vector3(0, -20, 0));
}

TEST(PhysicsSettings, GravityBeyondAnyGameIsRefused)
{
    for (const char* g : {"[0, -1e30, 0]", "[0, -2147483647, 0]", "[1001, 0, 0]", "[0, 0, -1e39]"}) {
        SCOPED_TRACE(g);
        LogCapture cap;
        const PhysicsSettings s = PhysicsSettings::Parse(std::string(R"({"gravity": )") + g + "}", "g.json");
        EXPECT_EQ(s.gravity, Vector3(0, -9.81f, 0));
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "g.json: /gravity"));
    }
    EXPECT_EQ(PhysicsSettings::Parse(R"({"gravity": [0, -1000, 0]})", "g.json").gravity, Vector3(0, -1000, 0));
}

TEST(PhysicsSettings, SleepTimeIsSecondsAboveZeroThatAFloatHolds)
{
    struct Case
    {
        const char* value;
        float expected; ///< 2: refused, the default kept
    };
    const Case cases[] = {{"0.25", 0.25f}, {"3", 3.f},     {"0", 2.f},    {"-1", 2.f},
                          {"1e39", 2.f},   {"1e300", 2.f}, {"\"1\"", 2.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        LogCapture cap;
        const PhysicsSettings s =
            PhysicsSettings::Parse(std::string(R"({"sleepAfter": )") + c.value + "}", "sleep.json");
        EXPECT_EQ(s.sleepAfter, c.expected);
        EXPECT_EQ(cap.Contains(LogLevel::Error, "sleep.json: /sleepAfter"), c.expected == 2.f);
    }
}
