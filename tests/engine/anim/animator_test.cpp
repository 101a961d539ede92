#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

// A small controller: a still idle, a leg that swings 90 degrees about z over one second
// ("Swing" on the trigger "go"; "Walk", the same clip, while "moving"), and a one-shot hop
// that goes back to idle.
const char* kController = R"({
  "name": "Test",
  "defaultState": "Idle",
  "parameters": { "moving": "bool" },
  "clips": {
    "idle":  { "duration": 1, "loop": true, "channels": [] },
    "swing": { "duration": 1, "loop": false, "channels": [
        { "part": "Body/Leg", "property": "rotation", "axis": "z", "curve": "linear", "amplitude": 90 } ] },
    "hop":   { "duration": 0.5, "loop": false, "channels": [
        { "part": "Body", "property": "position", "axis": "y", "curve": "keys", "keys": [[0, 0], [0.25, 1], [0.5, 0]] } ] }
  },
  "states": [ { "name": "Idle", "clip": "idle" }, { "name": "Swing", "clip": "swing" }, { "name": "Walk", "clip": "swing" },
              { "name": "Hop", "clip": "hop" } ],
  "transitions": [
    { "from": "Any", "to": "Swing", "trigger": "go", "duration": 0 },
    { "from": "Idle", "to": "Walk", "bool": "moving", "value": true, "duration": 0 },
    { "from": "Walk", "to": "Idle", "bool": "moving", "value": false, "duration": 0 },
    { "from": "Any", "to": "Hop", "trigger": "hop", "duration": 0 },
    { "from": "Hop", "to": "Idle", "exitTime": 1, "duration": 0 }
  ]
})";

std::shared_ptr<AnimatorController> Parse(const char* text, const char* file = "test.json")
{
    return AnimatorController::FromJson(nlohmann::json::parse(text), file);
}

struct AnimatorFixture : ::testing::Test
{
    World w;
    SceneObject& pet = w.CreateObject("Pet");
    SceneObject& body = w.CreateObject("Body", &pet.transform());
    SceneObject& leg = w.CreateObject("Leg", &body.transform());
    Animator& anim = pet.AddComponent<Animator>();

    void SetUp() override
    {
        body.transform().SetLocalPosition({0, 2, 0});
        anim.SetController(Parse(kController));
    }
    float LegZ() const
    {
        float z = leg.transform().LocalEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) w.Step(kFrame);
    }
};
} // namespace

TEST_F(AnimatorFixture, TriggerSwitchesStateInTheSameFrameAndIsConsumed)
{
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
    anim.SetTrigger("go");
    w.Step(kFrame);
    EXPECT_EQ(anim.CurrentStateName(), "Swing");
    EXPECT_TRUE(anim.IsInState("Swing"));
    Run(0.5f);
    EXPECT_NEAR(LegZ(), 45.f, 2.f);
    anim.SetTrigger("hop");
    w.Step(kFrame);
    EXPECT_EQ(anim.CurrentStateName(), "Hop");
    EXPECT_NEAR(LegZ(), 0.f, 1e-3f) << "a part the new state leaves alone goes back to rest";
}

TEST_F(AnimatorFixture, BoolsDriveTransitionsBothWays)
{
    anim.SetBool("moving", true);
    EXPECT_TRUE(anim.GetBool("moving"));
    w.Step(kFrame);
    EXPECT_EQ(anim.CurrentStateName(), "Walk");
    Run(0.25f);
    EXPECT_EQ(anim.CurrentStateName(), "Walk") << "a bool stays set";
    EXPECT_NEAR(LegZ(), 22.5f, 1.f);
    anim.SetBool("moving", false);
    w.Step(kFrame);
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
}

TEST_F(AnimatorFixture, SpeedScalesAndZeroFreezes)
{
    struct Case
    {
        float speed;
        float expectedZ; // after 0.5 s of swing
    };
    for (const Case c : {Case{1.f, 45.f}, Case{1.6f, 72.f}, Case{0.f, 0.f}}) {
        SCOPED_TRACE(c.speed);
        anim.Play("Idle");
        w.Step(kFrame);
        anim.speed = c.speed;
        anim.Play("Swing");
        Run(0.5f);
        EXPECT_NEAR(LegZ(), c.expectedZ, 2.f);
        EXPECT_EQ(anim.CurrentStateName(), "Swing");
        anim.speed = 1;
    }
}

TEST_F(AnimatorFixture, FrozenAnimatorKeepsItsPoseAndResumes)
{
    anim.Play("Swing");
    Run(0.25f);
    const float z = LegZ();
    anim.speed = 0;
    Run(1.f);
    EXPECT_NEAR(LegZ(), z, 1e-3f);
    anim.speed = 1;
    Run(0.25f);
    EXPECT_NEAR(LegZ(), z + 22.5f, 2.f);
}

TEST_F(AnimatorFixture, ExitTimeReturnsToIdleAfterTheClip)
{
    anim.SetTrigger("hop");
    Run(0.25f);
    EXPECT_EQ(anim.CurrentStateName(), "Hop");
    EXPECT_NEAR(body.transform().LocalPosition().y, 3.f, 0.05f) << "offset on the rest height";
    Run(0.35f);
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
    EXPECT_NEAR(body.transform().LocalPosition().y, 2.f, 1e-4f);
}

TEST_F(AnimatorFixture, UnknownParametersAndStatesAreReportedOnce)
{
    LogCapture log;
    anim.SetTrigger("fly");
    anim.SetTrigger("fly");
    anim.Play("Nowhere");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("fly"));
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_FALSE(anim.GetBool("fly"));
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
}

TEST_F(AnimatorFixture, TriggersPersistUntilUsedUnlessResetOrDropped)
{
    anim.SetTrigger("go");
    w.Step(kFrame);
    anim.SetTrigger("go"); // already in Swing: no transition takes it, so it waits
    w.Step(kFrame);
    anim.SetTrigger("hop");
    w.Step(kFrame);
    EXPECT_EQ(anim.CurrentStateName(), "Hop");
    w.Step(kFrame);
    EXPECT_EQ(anim.CurrentStateName(), "Swing") << "the waiting trigger fires as soon as it can";

    anim.SetTrigger("go");
    anim.ResetTrigger("go");
    anim.SetTrigger("hop");
    Run(0.1f);
    EXPECT_EQ(anim.CurrentStateName(), "Hop");

    auto dropping = Parse(kController);
    dropping->dropUnusedTriggers = true;
    anim.SetController(dropping);
    anim.SetTrigger("go");
    w.Step(kFrame);
    anim.SetTrigger("go"); // no transition takes it this frame: dropped
    w.Step(kFrame);
    anim.SetTrigger("hop");
    w.Step(kFrame);
    w.Step(kFrame);
    EXPECT_EQ(anim.CurrentStateName(), "Hop");
}

TEST_F(AnimatorFixture, CrossFadeBlendsBetweenPoses)
{
    anim.Play("Swing", 0.5f); // leg at 45
    w.Step(kFrame);
    anim.CrossFade("Idle", 0.5f);
    Run(0.25f);
    EXPECT_TRUE(anim.IsInTransition());
    EXPECT_EQ(anim.NextStateName(), "Idle");
    const float mid = LegZ();
    EXPECT_GT(mid, 5.f);
    EXPECT_LT(mid, 45.f);
    Run(0.3f);
    EXPECT_FALSE(anim.IsInTransition());
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
    EXPECT_NEAR(LegZ(), 0.f, 1e-3f);
}

TEST(Animator, MissingPartIsReportedAndTheRestStillMoves)
{
    World w;
    auto& pet = w.CreateObject("Pet");
    auto& body = w.CreateObject("Body", &pet.transform());
    auto& anim = pet.AddComponent<Animator>();
    LogCapture log;
    anim.SetController(Parse(kController));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Body/Leg"));
    anim.SetTrigger("hop");
    for (int i = 0; i < 15; ++i) w.Step(kFrame);
    EXPECT_GT(body.transform().LocalPosition().y, 0.5f);
}

TEST(Animator, BrokenControllerPartsAreLoggedWithFileAndPointer)
{
    LogCapture log;
    auto c = Parse(R"({
      "defaultState": "Nope",
      "clips": { "a": { "duration": -1, "channels": [ { "part": "X", "property": "rotation", "axis": "w" },
                                                      { "part": "X", "curve": "wobble" },
                                                      { "part": "X", "property": "position", "axis": "y", "curve": "sine" } ] } },
      "states": [ { "name": "A", "clip": "a" }, { "name": "B", "clip": "missing" }, { "name": "A" } ],
      "transitions": [ { "from": "A", "to": "Z", "trigger": "t" }, { "from": "A", "to": "B" },
                       { "from": "A", "to": "B", "trigger": "go" } ]
    })",
                   "broken.json");
    ASSERT_NE(c, nullptr) << "what is valid still loads";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json: /clips/a/duration"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json: /clips/a/channels/0/axis"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json: /clips/a/channels/1/curve"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json: /states/1/clip"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json: /states/2/name"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json: /defaultState"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json: /transitions/0"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json: /transitions/1"));
    EXPECT_EQ(c->States().size(), 2u);
    EXPECT_EQ(c->Clips().Get("a")->channels.size(), 1u);
    EXPECT_EQ(c->Transitions().size(), 1u);
    EXPECT_EQ(c->Parameters()[0].type, AnimatorParameterType::Trigger);
}

TEST(Animator, MissingControllerFileLeavesTheModelStill)
{
    World w;
    auto& pet = w.CreateObject("Pet");
    LogCapture log;
    w.BeginBatch();
    auto& anim = pet.AddComponent<Animator>();
    anim.controller = "Animators/DoesNotExist";
    w.EndBatch();
    w.Step(kFrame);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DoesNotExist"));
    anim.SetTrigger("run"); // tolerated
    EXPECT_EQ(anim.CurrentStateName(), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no controller; parameter 'run'"));
    // Every jump and fall sets a parameter: one warning, not one per call.
    log.Clear();
    for (int i = 0; i < 50; ++i) {
        anim.SetTrigger("jump");
        anim.SetBool("auto_run", true);
        w.Step(kFrame);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "the first call already said it";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(Animator, RefusesPathsOutsideTheAssets)
{
    LogCapture log;
    EXPECT_EQ(AnimatorController::Load("../secrets/Runner"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "leaves the assets folder"));
}

TEST(Animator, NumbersBeyondAFloatAreRefusedAtTheirPointerAndThePoseStaysFinite)
{
    // 1e39 is valid JSON but no float: taken as it is, it became an infinity that spread
    // through the pose (and NaN once multiplied by a zero).
    LogCapture log;
    auto c = Parse(R"({
      "parameters": { "p": { "type": "float", "default": 1e39 } },
      "clips": { "a": { "duration": 1e39, "channels": [
          { "part": "Body", "property": "position", "axis": "y", "curve": "sine", "amplitude": 1e39 },
          { "part": "Body", "property": "rotation", "axis": "z", "curve": "keys", "keys": [[0, 0], [0.5, -1e39]] },
          { "part": "Body", "property": "scale", "axis": "x", "curve": "linear", "amplitude": 0.5, "frequency": -1e300 } ] } },
      "states": [ { "name": "A", "clip": "a", "speed": 1e39 }, { "name": "B", "clip": "a" } ],
      "transitions": [ { "from": "A", "to": "B", "exitTime": 1e39, "duration": 1e39 },
                       { "from": "B", "to": "A", "conditions": [ { "param": "p", "mode": "greater", "threshold": -1e39 } ] } ]
    })",
                   "big.json");
    ASSERT_NE(c, nullptr);
    for (const char* pointer :
         {"big.json: /parameters/p/default", "big.json: /clips/a/duration", "big.json: /clips/a/channels/0/amplitude",
          "big.json: /clips/a/channels/1/keys/1", "big.json: /clips/a/channels/2/frequency",
          "big.json: /states/0/speed", "big.json: /transitions/0/exitTime", "big.json: /transitions/0/duration",
          "big.json: /transitions/1/conditions/0/threshold"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, pointer)) << pointer;
    EXPECT_EQ(c->Parameters()[0].defaultValue, 0.f);
    EXPECT_EQ(c->Clips().Get("a")->duration, 1.f);
    EXPECT_EQ(c->Clips().Get("a")->channels.size(), 2u) << "the channel with a bad key is left out";
    EXPECT_EQ(c->States()[0].speed, 1.f);
    ASSERT_EQ(c->Transitions().size(), 2u);
    EXPECT_EQ(c->Transitions()[0].exitTime, 1.f);
    EXPECT_EQ(c->Transitions()[0].duration, 0.1f);

    World w;
    SceneObject& pet = w.CreateObject("Pet");
    SceneObject& body = w.CreateObject("Body", &pet.transform());
    Animator& anim = pet.AddComponent<Animator>();
    anim.SetController(c);
    for (int i = 0; i < 120; ++i) {
        w.Step(kFrame);
        const Vector3 p = body.transform().LocalPosition(), s = body.transform().LocalScale();
        ASSERT_TRUE(std::isfinite(p.y) && std::isfinite(s.x)) << "frame " << i;
    }
}
