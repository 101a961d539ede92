#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace
{
class InstantiateTest : public ::testing::Test
{
protected:
    void SetUp() override { UseFixtureAssets(); }
};

// A live wall: root with WallObstacle, Pieces/TopBurst with a Burst, refs inside and one outside.
struct LiveWall
{
    SceneObject* root;
    SceneObject* top;
    Burst* topBurst;
    WallObstacle* wall;
};

LiveWall MakeLiveWall(World& w, SceneObject& outside)
{
    LiveWall l{};
    l.root = &w.CreateObject("Wall");
    l.root->SetLayer(9);
    l.root->SetTag("Obstacle");
    auto& pieces = w.CreateObject("Pieces", &l.root->transform());
    l.top = &w.CreateObject("TopBurst", &pieces.transform());
    l.top->transform().SetLocalPosition({0, 2, 0});
    l.topBurst = &l.top->AddComponent<Burst>();
    l.topBurst->power = 5;
    l.wall = &l.root->AddComponent<WallObstacle>();
    l.wall->goodMin = 12;
    l.wall->exploder = l.top;
    l.wall->burst = l.topBurst;
    l.wall->any = outside.GetComponent<Burst>();
    l.wall->pieces = {Ref<SceneObject>(l.top), Ref<SceneObject>(&outside), Ref<SceneObject>(l.root)};
    return l;
}
} // namespace

TEST_F(InstantiateTest, LiveCopyRemapsInternalReferencesAndKeepsExternalOnes)
{
    World w;
    auto& outside = w.CreateObject("Camera");
    auto& outsideBurst = outside.AddComponent<Burst>();
    LiveWall l = MakeLiveWall(w, outside);
    l.root->transform().SetPosition({10, 0, 6});

    SceneObject& copy = Instantiate(*l.root);
    ASSERT_NE(&copy, l.root);
    EXPECT_EQ(copy.Name(), "Wall");
    EXPECT_EQ(copy.Layer(), 9);
    EXPECT_EQ(copy.Tag(), "Obstacle");
    EXPECT_EQ(copy.transform().Position(), Vector3(10, 0, 6));
    Transform* top = copy.transform().Find("Pieces/TopBurst");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->LocalPosition(), Vector3(0, 2, 0));
    auto* wall = copy.GetComponent<WallObstacle>();
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(wall->goodMin, 12.f);
    EXPECT_EQ(wall->exploder.Get(), &top->Object());
    EXPECT_EQ(wall->burst.Get(), top->Object().GetComponent<Burst>());
    EXPECT_NE(wall->burst.Get(), l.topBurst);
    EXPECT_FLOAT_EQ(wall->burst->power, 5.f);
    EXPECT_EQ(wall->any.Get(), &outsideBurst) << "a reference outside the copied tree is kept";
    ASSERT_EQ(wall->pieces.size(), 3u);
    EXPECT_EQ(wall->pieces[0].Get(), &top->Object());
    EXPECT_EQ(wall->pieces[1].Get(), &outside);
    EXPECT_EQ(wall->pieces[2].Get(), &copy);
    // The original is untouched.
    EXPECT_EQ(l.wall->exploder.Get(), l.top);
}

TEST_F(InstantiateTest, CopyUnderParentKeepsLocalPoseAndCopiesFlags)
{
    World w;
    auto& holder = w.CreateObject("Holder");
    holder.transform().SetPosition({100, 0, 0});
    auto& original = w.CreateObject("Template");
    original.transform().SetLocalPosition({1, 2, 3});
    original.transform().SetLocalScale({2, 2, 2});
    auto& b = original.AddComponent<Burst>();
    b.SetEnabled(false);
    original.SetActive(false);

    SceneObject& copy = Instantiate(original, &holder.transform());
    EXPECT_EQ(copy.transform().Parent(), &holder.transform());
    EXPECT_EQ(copy.transform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy.transform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(copy.ActiveSelf()) << "copies are neither activated nor deactivated";
    ASSERT_NE(copy.GetComponent<Burst>(), nullptr);
    EXPECT_FALSE(copy.GetComponent<Burst>()->Enabled());
}

TEST_F(InstantiateTest, UnregisteredComponentsAreReportedAndLeftOut)
{
    World w;
    auto& original = w.CreateObject("Mixed");
    original.AddComponent<NotRegistered>().x = 3;
    original.AddComponent<Burst>().power = 8;
    LogCapture log;
    SceneObject& copy = Instantiate(original);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NotRegistered"));
    EXPECT_EQ(copy.GetComponent<NotRegistered>(), nullptr);
    ASSERT_NE(copy.GetComponent<Burst>(), nullptr);
    EXPECT_FLOAT_EQ(copy.GetComponent<Burst>()->power, 8.f);
}

TEST_F(InstantiateTest, ComponentCopyReturnsTheCounterpart)
{
    World w;
    auto& outside = w.CreateObject("Camera");
    outside.AddComponent<Burst>();
    LiveWall l = MakeLiveWall(w, outside);
    Burst* copy = Instantiate(*l.topBurst);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, l.topBurst);
    EXPECT_EQ(copy->gameObject().Name(), "TopBurst") << "the component's own object is copied";
    EXPECT_EQ(copy->gameObject().transform().Parent(), nullptr);
    EXPECT_EQ(copy->transform().Position(), l.top->transform().Position());
    auto& unregistered = l.root->AddComponent<NotRegistered>();
    LogCapture log;
    EXPECT_EQ(Instantiate(unregistered), nullptr) << "the object is copied, the component cannot be";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NotRegistered"));
}

TEST_F(InstantiateTest, AwakeOfACopySeesItsReferencesAndFieldsSet)
{
    World w;
    // From a prefab.
    const nlohmann::json doc = {
        {"name", "Probe"},
        {"components", {{{"type", "AwakeProbe"}, {"target", "Later"}, {"burst", "Later"}}}},
        {"children", {{{"name", "Later"}, {"components", {{{"type", "Burst"}, {"power", 4}}}}}}},
    };
    auto prefab = Prefab::Parse(doc, "Probe.json");
    ASSERT_NE(prefab, nullptr);
    SceneObject& a = Instantiate(*prefab);
    auto* probe = a.GetComponent<AwakeProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->awakeCalls, 1);
    EXPECT_TRUE(probe->sawTarget);
    EXPECT_FLOAT_EQ(probe->sawPower, 4.f) << "the referenced component's fields were set before any Awake";

    // From a live object.
    SceneObject& b = Instantiate(a);
    auto* probe2 = b.GetComponent<AwakeProbe>();
    ASSERT_NE(probe2, nullptr);
    EXPECT_EQ(probe2->awakeCalls, 1);
    EXPECT_TRUE(probe2->sawTarget);
    EXPECT_EQ(probe2->target.Get(), &b.transform().Find("Later")->Object());
    EXPECT_FLOAT_EQ(probe2->sawPower, 4.f);
}

TEST_F(InstantiateTest, PrefabCopiesAreIndependentAndPlaced)
{
    Prefab* p = Resources::LoadPrefab("Obstacles/Wall");
    ASSERT_NE(p, nullptr);
    World w;
    auto& track = w.CreateObject("Track");
    track.transform().SetPosition({0, 0, 10});
    SceneObject& a = Instantiate(*p, &track.transform());
    SceneObject& b = Instantiate(*p, Vector3(80, 0, 0), math::Euler(0, 90, 0));
    EXPECT_EQ(a.transform().Parent(), &track.transform());
    EXPECT_EQ(a.transform().Position(), Vector3(0, 0, 10));
    EXPECT_EQ(b.transform().Position(), Vector3(80, 0, 0));
    auto* wa = a.GetComponent<WallObstacle>();
    auto* wb = b.GetComponent<WallObstacle>();
    ASSERT_TRUE(wa && wb);
    EXPECT_EQ(wa->exploder.Get(), &a.transform().Find("Pieces/TopBurst")->Object());
    EXPECT_EQ(wb->exploder.Get(), &b.transform().Find("Pieces/TopBurst")->Object());
    wa->goodMin = 99;
    EXPECT_FLOAT_EQ(wb->goodMin, 30.f);
    EXPECT_FLOAT_EQ(Instantiate(*p).GetComponent<WallObstacle>()->goodMin, 30.f) << "the prefab itself is unchanged";
    Ref<WallObstacle> refA(wa);
    w.Destroy(&a);
    w.Step(1.f / 60);
    EXPECT_FALSE(refA);
    EXPECT_NE(wb->exploder.Get(), nullptr);
}
