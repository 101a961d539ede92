// Raycasts and overlaps by layer mask, with and without triggers.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "physics_fixture.h"

using namespace physics_test;

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMaskedLayers)
{
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
    Box("crate", {0, 2, 0}, {1, 1, 1}, 13);
    Trigger("zone", {0, 5, 0}, {4, 1, 4}, 11);

    struct Case
    {
        uint32_t mask;
        QueryTriggers triggers;
        const char* hit;
        float distance;
    };
    const Case cases[] = {
        {kAllLayers, QueryTriggers::Collide, "zone", 10.f - 5.5f},
        {kAllLayers, QueryTriggers::Ignore, "crate", 10.f - 2.5f},
        {1u << 0, QueryTriggers::Collide, "floor", 10.f},
        {1u << 20, QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got =
            physics.Raycast({0, 10, 0}, {0, -3, 0}, hit, 50.f, c.mask, c.triggers); // direction need not be unit
        ASSERT_EQ(got, c.hit != nullptr) << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().Name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 10.f - c.distance, 1e-3f);
        ExpectNear(hit.normal, {0, 1, 0}, 1e-3f);
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 4.f)) << "beyond maxDistance";
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 0, 0}, hit)) << "no direction";
}

TEST_F(PhysicsTest, QueriesSeeColliderMovedByCodeBeforeAnyStep)
{
    SceneObject& obstacle = Box("obstacle", {0, 0, 0}, {2, 2, 2});
    Steps(1);
    obstacle.transform().SetPosition({80, 0, 0}); // the track recycles it to the front
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.f));
    ASSERT_TRUE(physics.Raycast({80, 10, 0}, {0, -1, 0}, hit, 20.f));
    EXPECT_EQ(hit.collider->gameObject().Name(), "obstacle");
}

TEST_F(PhysicsTest, OverlapSphereAndBoxListEachColliderOnce)
{
    Box("a", {0, 0, 0}, {1, 1, 1}, 1);
    Box("b", {2, 0, 0}, {1, 1, 1}, 2);
    Trigger("t", {0, 0, 2}, {1, 1, 1}, 3);
    SceneObject& root = w.CreateObject("body");
    root.transform().SetPosition({-2, 0, 0});
    root.AddComponent<Rigidbody>().SetUseGravity(false);
    root.AddComponent<BoxCollider>();
    root.AddComponent<SphereCollider>().SetRadius(0.6f);

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject().Name() + ":" + c->TypeName());
        std::sort(n.begin(), n.end());
        return n;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 1.2f)), (V{"a:BoxCollider"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 2.f)),
              (V{"a:BoxCollider", "b:BoxCollider", "body:BoxCollider", "body:SphereCollider", "t:BoxCollider"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 2.f, (1u << 1) | (1u << 3), QueryTriggers::Ignore)),
              (V{"a:BoxCollider"}));
    EXPECT_EQ(names(physics.OverlapBox({1, 0, 0}, {1.6f, 0.1f, 0.1f})), (V{"a:BoxCollider", "b:BoxCollider"}));
    // A box turned 45° about y reaches the trigger at z = 2 only when turned.
    const Quaternion turn = glm::angleAxis(glm::radians(45.f), Vector3(0, 1, 0));
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 0.5f}, {0.1f, 0.1f, 1.f}, turn, 1u << 3)), (V{}));
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 0.5f}, {0.1f, 0.1f, 1.2f}, Quaternion(1, 0, 0, 0), 1u << 3)),
              (V{"t:BoxCollider"}));
}
