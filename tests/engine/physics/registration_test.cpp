// The physics components in content files: fields by name, prefab loading, copies, tuning.
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_registration.h"
#include "physics_fixture.h"

using namespace physics_test;

namespace
{
ComponentRegistry& Registry()
{
    auto& reg = ComponentRegistry::Instance();
    RegisterPhysicsComponents(reg);
    return reg;
}
} // namespace

TEST_F(PhysicsTest, PrefabWithBodyAndChildColliderLoadsAndFalls)
{
    Registry();
    physics.SetGravity({0, -20, 0});
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    LogCapture cap;
    auto prefab = Prefab::Parse(nlohmann::json::parse(R"({
        "name": "Crate", "layer": 12,
        "components": [{"type": "Rigidbody", "mass": 2, "constraints": ["FreezeRotation", "FreezePositionZ"]}],
        "children": [{"name": "Shell", "position": [0, -1, 0],
                      "components": [{"type": "BoxCollider", "size": [2, 1, 2], "center": [0, 0, 0]},
                                     {"type": "SphereCollider", "radius": 0.25, "isTrigger": true}]}]
    })"),
                                "Crate.json");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0) << (cap.Lines().empty() ? "" : cap.Lines().front().text);
    SceneObject& crate = Instantiate(*prefab, Vector3(0, 6, 0), Quaternion(1, 0, 0, 0));
    auto* rb = crate.GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->Mass(), 2.f);
    EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    Steps(100);
    EXPECT_NEAR(crate.transform().Position().y, 1.5f, 0.03f) << "the child's box carries the body";

    SceneObject& copy = Instantiate(crate); // a live copy through the registered fields
    copy.transform().SetPosition({5, 6, 0});
    Steps(100);
    EXPECT_NEAR(copy.transform().Position().y, 1.5f, 0.03f);
    EXPECT_EQ(copy.GetComponentInChildren<SphereCollider>()->IsTrigger(), true);
}

TEST_F(PhysicsTest, ConstraintsReadAsNamesListsOrNumbersAndWriteBackAsNames)
{
    auto& reg = Registry();
    Rigidbody& rb = BodyBox("b", {0, 0, 0});
    struct Case
    {
        const char* json;
        bool ok;
        RigidbodyConstraints value;
    };
    const Case cases[] = {
        {R"("FreezeRotation")", true, RigidbodyConstraints::FreezeRotation},
        {R"(["FreezeRotation", "FreezePositionZ"])", true,
         RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ},
        {"126", true, RigidbodyConstraints::FreezeAll},
        {R"("FreezeEverything")", false, RigidbodyConstraints::None},
        {"1", false, RigidbodyConstraints::None},
        {"true", false, RigidbodyConstraints::None},
    };
    for (const Case& c : cases) {
        rb.SetConstraints(RigidbodyConstraints::None);
        std::string error;
        LogCapture quiet;
        EXPECT_EQ(reg.SetField(rb, "constraints", nlohmann::json::parse(c.json), &error), c.ok) << c.json;
        EXPECT_EQ(rb.Constraints(), c.value) << c.json;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.json;
        }
    }
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(reg.GetField(rb, "constraints"), nlohmann::json::parse(R"(["FreezePositionZ", "FreezeRotationX",
        "FreezeRotationY", "FreezeRotationZ"])"));
    rb.SetConstraints(RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(reg.GetField(rb, "constraints"), "FreezeAll");
}

TEST_F(PhysicsTest, FieldsWrittenByTheTuningPanelApplyAtTheNextStep)
{
    auto& reg = Registry();
    Rigidbody& rb = BodyBox("b", {0, 0, 0});
    auto& box = *rb.gameObject().GetComponent<BoxCollider>();
    Steps(1);
    ASSERT_TRUE(reg.SetField(rb, "mass", 4));
    rb.AddForce({-700, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb.Velocity().x, -700.f / 4.f * 0.02f, 1e-3f);

    ASSERT_TRUE(reg.SetField(box, "size", nlohmann::json::array({4, 4, 4})));
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(rb.transform().Position() + Vector3(0, 10, 0), {0, -1, 0}, hit, 20.f));
    EXPECT_NEAR(hit.point.y, rb.transform().Position().y + 2.f, 1e-3f);
}
