// Solid contacts: OnCollisionEnter on both objects with the other collider, contact point and
// normal and the relative velocity; which pairs make contacts at all.
#include "engine/core/scene_object.h"
#include "physics_fixture.h"

using namespace physics_test;

TEST_F(PhysicsTest, LandingReportsTheContactFromEachSide)
{
    physics.SetGravity({0, -20, 0});
    SceneObject& floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Recorder& floorRec = Record(floor);
    Rigidbody& rb = BodyBox("crate", {2, 3, 1}, true);
    Recorder& crateRec = Record(rb.gameObject());
    Steps(60);
    ASSERT_EQ(crateRec.collisions, 1);
    ASSERT_EQ(floorRec.collisions, 1);

    const Collision& c = crateRec.lastCollision;
    EXPECT_EQ(c.collider, floor.GetComponent<BoxCollider>());
    EXPECT_EQ(c.thisCollider, rb.gameObject().GetComponent<BoxCollider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GE(c.contactCount, 1);
    ExpectNear(c.GetContact(0).normal, {0, 1, 0}, 1e-3f); // from the floor towards the crate
    EXPECT_NEAR(c.GetContact(0).point.y, 0.f, 0.15f);     // found after up to one step (0.2) of overlap
    EXPECT_NEAR(c.GetContact(0).point.x, 2.f, 0.51f);
    // Fell 2.5 units under 20: about sqrt(2 · 20 · 2.5) = 10 units/s when it hit.
    EXPECT_NEAR(c.relativeVelocity.y, 10.f, 0.6f) << "the floor's velocity minus the crate's";

    const Collision& f = floorRec.lastCollision;
    EXPECT_EQ(f.rigidbody, &rb);
    EXPECT_EQ(f.gameObject, &rb.gameObject());
    ExpectNear(f.GetContact(0).normal, {0, -1, 0}, 1e-3f);
    EXPECT_NEAR(f.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
}

TEST_F(PhysicsTest, KinematicAndStaticSolidsMakeNoContact)
{
    Recorder& wall = Record(Box("wall", {0, 0, 0}, {1, 4, 4}));
    Rigidbody& k = BodyBox("kinematic", {0, 0, 0});
    k.SetIsKinematic(true);
    Recorder& kRec = Record(k.gameObject());
    Rigidbody& k2 = BodyBox("kinematic2", {0, 0, 0.5f});
    k2.SetIsKinematic(true);
    Steps(3);
    EXPECT_EQ(wall.collisions + kRec.collisions, 0) << "as in Unity, only a dynamic body makes contacts";

    Rigidbody& d = BodyBox("dynamic", {0, 0, -0.5f});
    Recorder& dRec = Record(d.gameObject());
    Steps(1);
    EXPECT_EQ(dRec.collisions, 3) << "the wall and both kinematic bodies";
}

TEST_F(PhysicsTest, BodysOwnCollidersNeverMeetEachOther)
{
    SceneObject& root = w.CreateObject("runner");
    auto& rb = root.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    root.AddComponent<BoxCollider>();
    auto& sensor = root.AddComponent<SphereCollider>();
    sensor.SetIsTrigger(true);
    Recorder& rec = Record(root);
    Steps(3);
    EXPECT_EQ(rec.enters + rec.collisions, 0);
    EXPECT_EQ(physics.TouchingPairCount(), 0u);
}
