// A body sliding over a road of separate boxes with level tops crosses every seam: the front
// face of a box body must not catch the next box's top edge and stop for good.
#include "engine/core/scene_object.h"
#include "physics_fixture.h"

using namespace physics_test;

namespace
{
/// A runner-sized box (4 long, 3.6 tall, 2 wide) with its volume 0.6 below its origin.
Rigidbody& Runner(World& w, float x)
{
    SceneObject& o = w.CreateObject("runner");
    o.transform().SetPosition({x, 2.4f, 0});
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize({4, 3.6f, 2});
    c.SetCenter({0, -0.6f, 0});
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    return rb;
}
} // namespace

TEST_F(PhysicsTest, BoxBodyRunsAcrossSeamsBetweenLevelRoadBoxes)
{
    physics.SetGravity({0, -20, 0});
    // Road pieces 100 long with their tops at y = 0, the way a track is laid out, and beside them
    // one seamless road of the same length for a runner to compare with.
    for (int i = 0; i < 4; ++i) Box("road", {50.f + 100.f * static_cast<float>(i), -8, 0}, {100, 16, 20});
    Box("seamless", {200, -8, 100}, {400, 16, 20});

    // Where the front face starts relative to the first seam (x = 100), and the running speed.
    struct Case
    {
        float frontToSeam;
        float speed;
    };
    const Case cases[] = {{-3.f, 20.f},  {-0.01f, 20.f}, {0.f, 20.f},   {0.002f, 20.f}, {0.01f, 20.f},
                          {0.03f, 20.f}, {0.f, 1.f},     {0.005f, 3.f}, {-1.f, 33.f},   {0.f, 33.f}};
    for (const Case& c : cases) {
        Rigidbody& rb = Runner(w, 100.f + c.frontToSeam - 2.f);
        Rigidbody& ref = Runner(w, 100.f + c.frontToSeam - 2.f);
        ref.transform().SetPosition(ref.transform().Position() + Vector3(0, 0, 100));
        Steps(25); // settles onto the road, resting in its contact
        const float start = rb.transform().Position().x, refStart = ref.transform().Position().x;
        for (int i = 0; i < 150; ++i) {
            rb.SetVelocity({c.speed, rb.Velocity().y, 0});
            ref.SetVelocity({c.speed, ref.Velocity().y, 0});
            Steps(1);
        }
        const float travelled = rb.transform().Position().x - start;
        const float expected = ref.transform().Position().x - refStart;
        EXPECT_GT(expected, 0.7f * c.speed * 3.f);
        EXPECT_NEAR(travelled, expected, 0.01f * expected)
            << "front " << c.frontToSeam << " from the seam at speed " << c.speed;
        EXPECT_NEAR(rb.transform().Position().y, 2.4f, 0.05f) << "rides on the road, not over a bump";
        w.DestroyImmediate(&rb.gameObject());
        w.DestroyImmediate(&ref.gameObject());
    }
}

TEST_F(PhysicsTest, BoxBodyStillStopsAtALowStepAndAtAWall)
{
    physics.SetGravity({0, -20, 0});
    Box("road", {50, -8, 0}, {100, 16, 20});
    Box("step", {70, 0.25f, 0}, {4, 0.5f, 20}); // a kerb half a unit high
    Box("wall", {90, 3, 0}, {1, 6, 20});
    Rigidbody& rb = Runner(w, 60);
    Steps(25);
    for (int i = 0; i < 100; ++i) {
        rb.SetVelocity({10, rb.Velocity().y, 0});
        Steps(1);
    }
    EXPECT_LT(rb.transform().Position().x, 66.1f) << "a kerb half a unit high is a real obstacle";

    rb.transform().SetPosition({80, 2.4f, 0});
    Steps(25);
    for (int i = 0; i < 100; ++i) {
        rb.SetVelocity({10, rb.Velocity().y, 0});
        Steps(1);
    }
    EXPECT_LT(rb.transform().Position().x, 87.6f) << "stopped by the wall";
    EXPECT_NEAR(rb.transform().Position().y, 2.4f, 0.1f);
}
