// Dynamic and kinematic bodies: gravity, landing, forces, drag, teleports, constraints, sleep.
#include "engine/core/scene_object.h"
#include "physics_fixture.h"

using namespace physics_test;

TEST_F(PhysicsTest, BodyFallsUnderGravity20AndLandsOnStaticFloor)
{
    physics.SetGravity({0, -20, 0});
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}); // top at y = 0
    Rigidbody& rb = BodyBox("crate", {0, 5, 0}, true);
    Recorder& rec = Record(rb.gameObject());

    Steps(10); // 0.2 s in the air: v = -20 · 0.2
    EXPECT_NEAR(rb.Velocity().y, -4.f, 1e-3f);
    EXPECT_LT(rb.transform().Position().y, 5.f);
    EXPECT_GT(rb.transform().Position().y, 4.f);

    Steps(90);
    EXPECT_NEAR(rb.transform().Position().y, 0.5f, 0.03f) << "rests on the floor's top";
    EXPECT_NEAR(rb.Velocity().y, 0.f, 0.05f);
    EXPECT_EQ(rec.collisions, 1) << "one landing, no flicker while resting";
    EXPECT_EQ(rec.lastCollision.gameObject->Name(), "floor");
    EXPECT_EQ(rec.lastCollision.rigidbody, nullptr) << "the floor is static";
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented)
{
    struct Case
    {
        ForceMode mode;
        float mass;
        float dvx; // after one step of 0.02 s
    };
    const Case cases[] = {
        {ForceMode::Force, 1.f, -700.f * 0.02f},        {ForceMode::Force, 2.f, -350.f * 0.02f},
        {ForceMode::Acceleration, 2.f, -700.f * 0.02f}, {ForceMode::Impulse, 2.f, -350.f},
        {ForceMode::VelocityChange, 2.f, -700.f},
    };
    for (const Case& c : cases) {
        Rigidbody& rb = BodyBox("b", {0, 0, 0});
        rb.SetMass(c.mass);
        Steps(1);
        rb.AddForce({-700, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb.Velocity().x, c.dvx, 1e-3f) << static_cast<int>(c.mode) << " mass " << c.mass;
        Steps(1);
        EXPECT_NEAR(rb.Velocity().x, c.dvx, 1e-3f) << "a force lasts one step only";
        w.DestroyImmediate(&rb.gameObject());
    }
}

TEST_F(PhysicsTest, DragSlowsLikeUnity)
{
    Rigidbody& rb = BodyBox("b", {0, 0, 0});
    rb.SetDrag(1.f);
    rb.SetVelocity({10, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb.Velocity().x, 10.f * (1.f - 1.f * 0.02f), 1e-3f);
    Steps(1);
    EXPECT_NEAR(rb.Velocity().x, 10.f * 0.98f * 0.98f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes)
{
    physics.SetGravity({0, 0, 0});
    Rigidbody& pusher = BodyBox("pusher", {-3, 0, 0}, true);
    pusher.SetIsKinematic(true);
    Rigidbody& ball = BodyBox("ball", {0, 0, 0});
    Steps(1);
    for (int i = 0; i < 20; ++i) {
        pusher.transform().Translate({0.2f, 0, 0}, true);
        Steps(1);
        EXPECT_NEAR(pusher.transform().Position().y, 0.f, 1e-5f) << "gravity does not move a kinematic body";
    }
    EXPECT_NEAR(pusher.transform().Position().x, 1.f, 1e-4f) << "physics never moves it";
    EXPECT_GT(ball.transform().Position().x, 1.5f) << "pushed out of the way";
    EXPECT_GT(ball.Velocity().x, 1.f);

    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({1, 5, 0}, {0, -1, 0}, hit, 10.f));
    EXPECT_EQ(hit.collider->gameObject().Name(), "pusher") << "its collider went with it";
}

TEST_F(PhysicsTest, TeleportedDynamicBodyKeepsItsVelocity)
{
    Rigidbody& rb = BodyBox("b", {0, 0, 0});
    rb.SetVelocity({5, 0, 0});
    Steps(2);
    rb.transform().SetPosition({100, 3, 0});
    Steps(1);
    ExpectNear(rb.transform().Position(), {100.f + 5.f * 0.02f, 3, 0}, 1e-3f);
    EXPECT_NEAR(rb.Velocity().x, 5.f, 1e-4f);
}

TEST_F(PhysicsTest, DynamicPoseWriteBackIsNotTakenForACodeMove)
{
    // If the written-back pose counted as a teleport, a body would never fall asleep and its
    // transform would fight the simulation; here it must track the free fall exactly.
    physics.SetGravity({0, -10, 0});
    Rigidbody& rb = BodyBox("b", {0, 0, 0}, true);
    Steps(5);
    const float y5 = rb.transform().Position().y;
    Steps(1);
    EXPECT_NEAR(rb.transform().Position().y - y5, -10.f * 0.02f * 6 * 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, SwitchingKinematicToDynamicStartsAtRestUnderGravity)
{
    physics.SetGravity({0, -20, 0});
    Rigidbody& rb = BodyBox("b", {0, 10, 0}, true);
    rb.SetIsKinematic(true);
    for (int i = 0; i < 5; ++i) {
        rb.transform().Translate({1, 0, 0}, true); // moved by code like a jump
        Steps(1);
    }
    EXPECT_NEAR(rb.transform().Position().y, 10.f, 1e-5f);
    rb.SetIsKinematic(false);
    Steps(1);
    EXPECT_NEAR(rb.Velocity().x, 0.f, 1e-4f) << "no leftover velocity from the kinematic moves";
    EXPECT_NEAR(rb.Velocity().y, -20.f * 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, FreezeRotationKeepsARunnerUpright)
{
    physics.SetGravity({0, -20, 0});
    Box("floor", {0, -0.5f, 0}, {4, 1, 4}); // edge at x = 2
    for (bool freeze : {false, true}) {
        // A tall box standing mostly beyond the edge tips over unless rotation is frozen.
        Rigidbody& rb = BodyBox(freeze ? "frozen" : "free", {2.3f, 2.05f, 0}, true, 0, {1, 4, 1});
        rb.SetFreezeRotation(freeze);
        Steps(60);
        const float tilt = glm::degrees(glm::angle(rb.transform().Rotation()));
        if (freeze)
            EXPECT_NEAR(tilt, 0.f, 0.01f);
        else
            EXPECT_GT(tilt, 10.f) << "control: without the constraint it tips";
        w.DestroyImmediate(&rb.gameObject());
    }
}

TEST_F(PhysicsTest, SleepingBodyRestsUntilTouchedOrPushed)
{
    physics.SetGravity({0, -20, 0});
    Rigidbody& asleep = BodyBox("asleep", {0, 5, 0}, true);
    asleep.SetStartAsleep(true);
    Rigidbody& put = BodyBox("put", {5, 5, 0}, true);
    Steps(1);
    put.Sleep();
    Steps(20);
    EXPECT_TRUE(asleep.IsSleeping());
    EXPECT_TRUE(put.IsSleeping());
    EXPECT_NEAR(asleep.transform().Position().y, 5.f, 1e-5f);
    EXPECT_NEAR(put.transform().Position().y, 5.f - 20.f * 0.02f * 0.02f, 1e-4f) << "one step fell before Sleep";

    put.AddForce({0, 1, 0}); // a push wakes it
    Steps(5);
    EXPECT_FALSE(put.IsSleeping());
    EXPECT_LT(put.transform().Position().y, 4.9f);

    Rigidbody& dropped = BodyBox("dropped", {0, 7, 0}, true); // lands on the sleeper and wakes it
    Steps(30);
    EXPECT_FALSE(asleep.IsSleeping());
    EXPECT_LT(asleep.transform().Position().y, 4.f);
    EXPECT_LT(dropped.transform().Position().y, 5.f);

    Rigidbody& woken = BodyBox("woken", {-5, 5, 0}, true);
    woken.SetStartAsleep(true);
    woken.WakeUp();
    Steps(5);
    EXPECT_LT(woken.transform().Position().y, 5.f) << "WakeUp before the first step overrides start asleep";
}

TEST_F(PhysicsTest, ChildCollidersArePartOfTheBody)
{
    physics.SetGravity({0, -20, 0});
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& root = w.CreateObject("runner");
    root.transform().SetPosition({0, 5, 0});
    SceneObject& leg = w.CreateObject("leg", &root.transform());
    leg.transform().SetLocalPosition({0, -1, 0});
    leg.AddComponent<BoxCollider>();           // unit box: the body's lowest point is 1.5 below the root
    auto& rb = root.AddComponent<Rigidbody>(); // added after the child's collider
    rb.SetFreezeRotation(true);
    Steps(100);
    EXPECT_NEAR(root.transform().Position().y, 1.5f, 0.03f);
    EXPECT_NEAR(leg.transform().Position().y, 0.5f, 0.03f) << "the child follows through the hierarchy";

    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.f));
    EXPECT_EQ(hit.collider->gameObject().Name(), "leg");
    EXPECT_EQ(hit.rigidbody, &rb);
}

TEST_F(PhysicsTest, CollidersFollowScaleAndShapeChanges)
{
    SceneObject& parent = w.CreateObject("parent");
    parent.transform().SetLocalScale({2, 2, 2});
    SceneObject& ball = w.CreateObject("ball", &parent.transform());
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetRadius(1.f);
    sphere.SetCenter({0, 1, 0}); // scaled: world centre at y = 2, radius 2
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.f));
    EXPECT_NEAR(hit.point.y, 4.f, 1e-3f);

    sphere.SetRadius(0.5f);
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.f));
    EXPECT_NEAR(hit.point.y, 3.f, 1e-3f);

    parent.transform().SetLocalScale({1, 1, 1});
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.f));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, CapsuleHeightIncludesTheCapsAlongItsAxis)
{
    struct Case
    {
        int direction;
        Vector3 rayFrom, rayDir;
        float expectHit; // coordinate along the ray's axis
    };
    const Case cases[] = {
        {1, {0, 10, 0}, {0, -1, 0}, 2.f},  // height 4 along y: top at 2
        {0, {10, 0, 0}, {-1, 0, 0}, 2.f},  // along x
        {2, {0, 0, 10}, {0, 0, -1}, 2.f},  // along z
        {0, {0, 10, 0}, {0, -1, 0}, 0.5f}, // across: the radius
    };
    for (const Case& c : cases) {
        SceneObject& o = w.CreateObject("capsule");
        auto& cap = o.AddComponent<CapsuleCollider>();
        cap.SetRadius(0.5f);
        cap.SetHeight(4.f);
        cap.SetDirection(c.direction);
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(c.rayFrom, c.rayDir, hit, 20.f));
        EXPECT_NEAR(glm::dot(hit.point, -c.rayDir), c.expectHit, 5e-3f) << "direction " << c.direction;
        w.DestroyImmediate(&o);
    }
}

TEST_F(PhysicsTest, RestingBodySleepsAfterTheSettingsDelay)
{
    // Seconds of rest before sleep, and whether the crate sleeps 0.7 s after it has settled.
    const std::pair<float, bool> cases[] = {{0.4f, true}, {2.f, false}};
    for (const auto& [after, asleep] : cases) {
        PhysicsSettings s;
        s.sleepAfter = after;
        s.gravity = {0, -20, 0};
        physics.ApplySettings(s);
        SceneObject& floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        Rigidbody& rb = BodyBox("crate", {0, 0.52f, 0}, true);
        Steps(15); // lands and settles
        Steps(35);
        EXPECT_EQ(rb.IsSleeping(), asleep) << "sleep after " << after << " s";
        rb.SetVelocity({1, 0, 0});
        EXPECT_FALSE(rb.IsSleeping()) << "a new velocity wakes it";
        w.DestroyImmediate(&rb.gameObject());
        w.DestroyImmediate(&floor);
    }
}
