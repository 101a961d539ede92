#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace
{
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Transform, EulerConventionYawTurnsForwardToPlusX)
{
    World w;
    auto& cam = w.CreateObject("cam");
    cam.transform().SetEulerAngles({0, 90, 0});
    ExpectNear(cam.transform().Forward(), {1, 0, 0});
    cam.transform().SetEulerAngles({20, 0, 0});
    EXPECT_LT(cam.transform().Forward().y, 0.f) << "positive pitch looks down";
}

TEST(Transform, EulerRoundTrip)
{
    const Vector3 cases[] = {{8.21f, 93.8f, 0.76f}, {0, 0, 280}, {30, 200, 10}, {350, 45, 90}};
    for (const Vector3& e : cases) {
        const Quaternion q = math::Euler(e);
        const Quaternion back = math::Euler(math::ToEuler(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f);
    }
    ExpectNear(math::ToEuler(math::Euler({0, 0, -80})), {0, 0, 280}, 1e-3f);
}

TEST(Transform, SetParentKeepsWorldOrLocal)
{
    World w;
    auto& parent = w.CreateObject("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = w.CreateObject("c");
    child.transform().SetPosition({1, 2, 3});
    child.transform().SetParent(&parent.transform(), true);
    ExpectNear(child.transform().Position(), {1, 2, 3});
    auto& other = w.CreateObject("o");
    other.transform().SetLocalPosition({1, 0, 0});
    other.transform().SetParent(&parent.transform(), false);
    ExpectNear(other.transform().LocalPosition(), {1, 0, 0});
    ExpectNear(other.transform().Position(), {10, 0, -2});
    parent.transform().SetPosition({0, 0, 0});
    ExpectNear(other.transform().Position(), {0, 0, -2});
}

TEST(Transform, SiblingOrderAndFind)
{
    World w;
    auto& root = w.CreateObject("root");
    auto& a = w.CreateObject("a", &root.transform());
    auto& b = w.CreateObject("b", &root.transform());
    auto& c = w.CreateObject("c", &b.transform());
    EXPECT_EQ(a.transform().SiblingIndex(), 0);
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(root.transform().GetChild(0), &b.transform());
    EXPECT_EQ(root.transform().Find("b/c"), &c.transform());
    EXPECT_EQ(root.transform().Find("b/x"), nullptr);
    c.transform().SetParent(&root.transform());
    EXPECT_EQ(root.transform().ChildCount(), 3u);
    root.transform().SetParent(&c.transform()); // a cycle is refused
    EXPECT_EQ(root.transform().Parent(), nullptr);
}

TEST(Transform, VersionChangesWhenAncestorMoves)
{
    World w;
    auto& p = w.CreateObject("p");
    auto& c = w.CreateObject("c", &p.transform());
    (void)c.transform().Position();
    const auto v = c.transform().Version();
    p.transform().SetPosition({1, 0, 0});
    EXPECT_NE(c.transform().Version(), v);
    ExpectNear(c.transform().Position(), {1, 0, 0});
}
