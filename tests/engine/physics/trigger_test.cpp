// Trigger enter/exit on both objects, exits when a side leaves the world, and callbacks that
// destroy or deactivate things.
#include "engine/core/scene_object.h"
#include "physics_fixture.h"

using namespace physics_test;

namespace
{
using Lines = std::vector<std::string>;
int CountOf(const Lines& log, const std::string& entry)
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}
} // namespace

TEST_F(PhysicsTest, BodyPassingThroughATriggerEntersAndExitsOnceOnBothSides)
{
    SceneObject& gate = Trigger("gate", {0, 0, 0}, {2, 4, 4});
    Record(gate);
    Rigidbody& rb = BodyBox("runner", {-5, 0, 0});
    Record(rb.gameObject());
    rb.SetVelocity({10, 0, 0});
    Steps(100); // 20 units: well past the gate
    EXPECT_EQ(CountOf(log, "gate+runner"), 1);
    EXPECT_EQ(CountOf(log, "runner+gate"), 1);
    EXPECT_EQ(CountOf(log, "gate-runner"), 1);
    EXPECT_EQ(CountOf(log, "runner-gate"), 1);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].find('+') != std::string::npos, true) << "enters come before exits";
    EXPECT_EQ(log[2].find('-') != std::string::npos, true);
    EXPECT_GT(rb.transform().Position().x, 10.f) << "a trigger does not stop the body";
}

TEST_F(PhysicsTest, KinematicBodyMovedByCodeMeetsStaticTrigger)
{
    // Runners jump kinematically along their curve; obstacles' hit volumes must still fire.
    SceneObject& wall = Trigger("wall", {0, 0, 0}, {1, 4, 4}, 11);
    Record(wall);
    Rigidbody& rb = BodyBox("runner", {-3, 0, 0}, false, 9);
    rb.SetIsKinematic(true);
    Record(rb.gameObject());
    for (int i = 0; i < 30; ++i) {
        rb.transform().Translate({0.25f, 0, 0}, true);
        Steps(1);
    }
    EXPECT_EQ(log, (Lines{"wall+runner", "runner+wall", "wall-runner", "runner-wall"}));
}

TEST_F(PhysicsTest, StaticTriggerAndStaticColliderDoNotMeet)
{
    SceneObject& zone = Trigger("zone", {0, 0, 0}, {4, 4, 4});
    Record(zone);
    Box("rock", {0, 0, 0}, {1, 1, 1});
    Steps(5);
    EXPECT_TRUE(log.empty()) << "as in Unity, one side needs a body";
}

TEST_F(PhysicsTest, ExitIsReportedWhenTheBodyLeavesTheWorldInside)
{
    enum class How
    {
        Destroy,
        DestroyImmediate,
        Deactivate,
        DisableCollider,
        DisableTrigger
    };
    for (How how : {How::Destroy, How::DestroyImmediate, How::Deactivate, How::DisableCollider, How::DisableTrigger}) {
        log.clear();
        SceneObject& zone = Trigger("zone", {0, 0, 0}, {4, 4, 4});
        Record(zone);
        Rigidbody& rb = BodyBox("body", {0, 0, 0});
        Record(rb.gameObject());
        Steps(2);
        ASSERT_EQ(log, (Lines{"zone+body", "body+zone"})) << static_cast<int>(how);
        log.clear();
        switch (how) {
        case How::Destroy: w.Destroy(&rb.gameObject()); break;
        case How::DestroyImmediate: w.DestroyImmediate(&rb.gameObject()); break;
        case How::Deactivate: rb.gameObject().SetActive(false); break;
        case How::DisableCollider: rb.gameObject().GetComponent<BoxCollider>()->SetEnabled(false); break;
        case How::DisableTrigger: zone.GetComponent<BoxCollider>()->SetEnabled(false); break;
        }
        Steps(3);
        switch (how) {
        case How::Destroy:
        case How::DestroyImmediate:
        case How::Deactivate: EXPECT_EQ(log, (Lines{"zone-body"})) << static_cast<int>(how); break;
        case How::DisableCollider:
        case How::DisableTrigger:
            EXPECT_EQ(log, (Lines{"zone-body", "body-zone"})) << "both objects are still active";
            break;
        }
        w.DestroyImmediate(&zone);
        if (how != How::Destroy && how != How::DestroyImmediate) w.DestroyImmediate(&rb.gameObject());
    }
}

TEST_F(PhysicsTest, ReenabledColliderEntersAgain)
{
    SceneObject& zone = Trigger("zone", {0, 0, 0}, {4, 4, 4});
    Record(zone);
    Rigidbody& rb = BodyBox("body", {0, 0, 0});
    Steps(1);
    rb.gameObject().SetActive(false);
    Steps(1);
    rb.gameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(log, (Lines{"zone+body", "zone-body", "zone+body"}));
}

TEST_F(PhysicsTest, OneBodyLeavingAsAnotherEntersInTheSameStepIsHeardAsBoth)
{
    // The zone touches one body before the step and one after: the same number of pairs, in the
    // same place of Bullet's contact list, but not the same pair.
    SceneObject& zone = Trigger("zone", {0, 0, 0}, {2, 2, 2});
    Record(zone);
    Rigidbody& a = BodyBox("a", {0, 0, 0});
    Rigidbody& b = BodyBox("b", {10, 0, 0});
    a.SetIsKinematic(true);
    b.SetIsKinematic(true);
    Steps(5);
    EXPECT_EQ(log, (Lines{"zone+a"})) << "a pair that stays touching is told once";
    a.transform().SetPosition({-10, 0, 0});
    b.transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(log, (Lines{"zone+a", "zone-a", "zone+b"}));
    a.transform().SetPosition({0, 0, 0});
    b.transform().SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_EQ(log, (Lines{"zone+a", "zone-a", "zone+b", "zone-b", "zone+a"}));
    Steps(5);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(PhysicsTest, ColliderOnAChildReportsToItsObjectAndToTheBodyObject)
{
    SceneObject& zone = Trigger("zone", {0, 0, 0}, {4, 4, 4});
    Record(zone);
    SceneObject& root = w.CreateObject("runner");
    root.transform().SetPosition({-6, 0, 0});
    auto& rb = root.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    Record(root);
    SceneObject& model = w.CreateObject("model", &root.transform());
    model.AddComponent<BoxCollider>();
    Record(model);
    rb.SetVelocity({10, 0, 0});
    Steps(20);
    EXPECT_EQ(CountOf(log, "zone+model"), 1) << "the trigger sees the child's collider";
    EXPECT_EQ(CountOf(log, "model+zone"), 1);
    EXPECT_EQ(CountOf(log, "runner+zone"), 1) << "the body's object hears it too";
}

TEST_F(PhysicsTest, TriggerOnAMovingBodyFollowsIt)
{
    SceneObject& post = Box("post", {0, 0, 0}, {1, 4, 4});
    Record(post);
    Rigidbody& rb = BodyBox("sensor", {-5, 0, 0});
    rb.gameObject().GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(rb.gameObject());
    rb.SetVelocity({10, 0, 0});
    Steps(100);
    EXPECT_EQ(log, (Lines{"post+sensor", "sensor+post", "post-sensor", "sensor-post"}));
}

TEST_F(PhysicsTest, DestroyingInsideACallbackIsSafe)
{
    // Three triggers around one body: the first callback destroys the body, at once or at the
    // end of the frame. Later events for it must be dropped, nothing may touch freed memory
    // (run under the sanitizers), and no exit may come for an enter never reported.
    for (bool immediate : {false, true}) {
        log.clear();
        std::vector<SceneObject*> zones;
        for (int i = 0; i < 3; ++i) {
            SceneObject& z = Trigger("zone" + std::to_string(i), {0, 0, 0}, {4, 4, 4});
            Record(z);
            zones.push_back(&z);
        }
        Rigidbody& rb = BodyBox("body", {0, 0, 0});
        Recorder& bodyRec = Record(rb.gameObject());
        bodyRec.onEnter = [&, immediate](Collider&) {
            if (immediate)
                w.DestroyImmediate(&rb.gameObject());
            else
                w.Destroy(&rb.gameObject());
        };
        Steps(3);
        int enters = 0, exits = 0;
        for (const std::string& e : log) {
            if (e.rfind("zone", 0) == 0 && e.find('+') != std::string::npos) ++enters;
            if (e.rfind("zone", 0) == 0 && e.find('-') != std::string::npos) ++exits;
        }
        EXPECT_EQ(CountOf(log, "body+zone0") + CountOf(log, "body+zone1") + CountOf(log, "body+zone2"), 1)
            << "the dying body hears no more";
        EXPECT_EQ(enters, exits) << "every zone that saw it enter sees it leave, and only those";
        EXPECT_LE(enters, 3);
        EXPECT_EQ(physics.TouchingPairCount(), 0u);
        for (SceneObject* z : zones) w.DestroyImmediate(z);
    }
}

TEST_F(PhysicsTest, DeactivatingTheTriggerInsideItsOwnCallbackIsSafe)
{
    SceneObject& box = Trigger("box", {0, 0, 0}, {4, 4, 4});
    Recorder& rec = Record(box);
    rec.onEnter = [&](Collider&) { box.SetActive(false); }; // a power-up box hides itself
    Rigidbody& a = BodyBox("a", {0, 0, 0});
    Rigidbody& b = BodyBox("b", {0, 0, 1.5f});
    Record(a.gameObject());
    Record(b.gameObject());
    Steps(3);
    EXPECT_EQ(rec.enters, 1) << "hidden after the first runner";
    EXPECT_EQ(CountOf(log, "a-box") + CountOf(log, "b-box"), CountOf(log, "a+box") + CountOf(log, "b+box"));
    EXPECT_EQ(physics.TouchingPairCount(), 0u);
}

TEST_F(PhysicsTest, NoEventsWhileTheWorldIsTornDown)
{
    auto outside = std::make_unique<Lines>();
    {
        World other;
        auto& phys = other.System<PhysicsSystem>();
        phys.ApplySettings(PhysicsSettings{});
        SceneObject& zone = other.CreateObject("zone");
        zone.AddComponent<BoxCollider>().SetIsTrigger(true);
        auto& rec = zone.AddComponent<Recorder>();
        rec.log = outside.get();
        SceneObject& body = other.CreateObject("body");
        body.AddComponent<BoxCollider>();
        body.AddComponent<Rigidbody>().SetUseGravity(false);
        other.Step(0.02f);
        ASSERT_EQ(*outside, (Lines{"zone+body"}));
    }
    EXPECT_EQ(*outside, (Lines{"zone+body"}));
}

TEST_F(PhysicsTest, MovingObstacleKnockedLooseInsideItsOwnCallback)
{
    // A moving obstacle: a kinematic body with a trigger on layer 11. At the first hit it moves
    // to layer 10, turns its volume solid and its body dynamic, and falls to the road.
    physics.SetGravity({0, -20, 0});
    physics.IgnoreLayerCollision(10, 9); // the loose obstacle no longer meets runners
    Box("road", {0, -0.5f, 0}, {40, 1, 20});
    SceneObject& obstacle = Trigger("obstacle", {0, 3, 0}, {1, 2, 4}, 11);
    auto& body = obstacle.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    Recorder& rec = Record(obstacle);
    rec.onEnter = [&](Collider&) {
        if (rec.enters > 1) return;
        obstacle.SetLayer(10);
        obstacle.GetComponent<BoxCollider>()->SetIsTrigger(false);
        body.SetIsKinematic(false);
    };
    Rigidbody& runner = BodyBox("runner", {-4, 3, 0}, false, 9);
    Record(runner.gameObject());
    runner.SetVelocity({10, 0, 0});
    Steps(100);
    EXPECT_EQ(rec.enters, 1);
    EXPECT_EQ(rec.exits, 1) << "the volume stopped being a trigger while the runner was inside";
    EXPECT_EQ(std::count(log.begin(), log.end(), "runner-obstacle"), 1);
    EXPECT_NEAR(obstacle.transform().Position().y, 1.f, 0.05f) << "fell onto the road";
    EXPECT_GT(runner.transform().Position().x, 10.f) << "passed on: layers 9 and 10 do not meet";
}
