#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/presentation/presentation_audio_components.h"
#include "game/presentation/rotate.h"
#include "game/presentation/rotate_x.h"

using namespace engine;

namespace
{
/// The same rotation (q and -q included).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b)
{
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-4f)
        << "angles read " << math::ToEuler(a).x << ", " << math::ToEuler(a).y << ", " << math::ToEuler(a).z;
}
} // namespace

TEST(RotateX, WrapsOncePast360)
{
    World w;
    auto& spin = w.CreateObject("Wheel").AddComponent<RotateX>();
    spin.speed = 90;
    spin.angle = 355;
    w.Step(0.1f);
    EXPECT_NEAR(spin.angle, 4.f, 1e-3f) << "355 + 9 = 364 -> 4";
    ExpectSameRotation(spin.transform().LocalRotation(), math::Euler(4, 0, 0));
}

TEST(RotateX, FollowsTheSmoothedFrameTime)
{
    World w;
    auto& spin = w.CreateObject("Wheel").AddComponent<RotateX>();
    spin.speed = 100;
    w.Step(0.1f);
    w.Step(0.2f); // smoothed: 0.1 * 0.8 + 0.2 * 0.2 = 0.12
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.12f, 1e-6f);
    EXPECT_NEAR(spin.angle, 10.f + 12.f, 1e-3f);
    ExpectSameRotation(spin.transform().LocalRotation(), math::Euler(22, 0, 0));
}

TEST(Rotate, AddsSpeedTimesTheFrameTimeToEachAxis)
{
    struct Case
    {
        Vector3 speed;
        float seconds;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 45, 0}, 2, {0, 90, 0}},     {{90, 0, 0}, 2, {180, 0, 0}}, // through 90, where the Euler form folds over
        {{120, 0, 0}, 3.5f, {60, 0, 0}}, {{30, 60, 90}, 1, {30, 60, 90}}, {{0, 0, -40}, 1.5f, {0, 0, -60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed.x << ", " << c.speed.y << ", " << c.speed.z);
        World w;
        auto& spin = w.CreateObject("Coin").AddComponent<Rotate>();
        spin.speed = c.speed;
        const int frames = static_cast<int>(c.seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) w.Step(1.f / 60);
        ExpectSameRotation(spin.transform().LocalRotation(), math::Euler(c.expected));
    }
}

TEST(Rotate, GoesOnFromARotationSetByOthers)
{
    World w;
    auto& spin = w.CreateObject("Coin").AddComponent<Rotate>();
    spin.speed = {0, 60, 0};
    for (int i = 0; i < 30; ++i) w.Step(1.f / 60);
    spin.transform().SetLocalEulerAngles({0, 10, 0});
    for (int i = 0; i < 30; ++i) w.Step(1.f / 60);
    ExpectSameRotation(spin.transform().LocalRotation(), math::Euler(0, 40, 0));
}

TEST(PresentationRegistration, SpinnersLoadTheirSettingsFromContent)
{
    RegisterPresentationAudioComponents(ComponentRegistry::Instance());
    const nlohmann::json doc = {
        {"name", "Windmill"},
        {"components",
         {{{"type", "Rotate"}, {"speed", {0, 0, 45}}}, {{"type", "RotateX"}, {"speed", 90}, {"angle", 355}}}}};
    auto prefab = Prefab::Parse(doc, "Windmill.json");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(prefab->Errors().empty());
    World w;
    auto& obj = Instantiate(*prefab);
    ASSERT_NE(obj.GetComponent<Rotate>(), nullptr);
    ASSERT_NE(obj.GetComponent<RotateX>(), nullptr);
    EXPECT_EQ(obj.GetComponent<Rotate>()->speed, Vector3(0, 0, 45));
    EXPECT_FLOAT_EQ(obj.GetComponent<RotateX>()->speed, 90.f);
    EXPECT_FLOAT_EQ(obj.GetComponent<RotateX>()->angle, 355.f);
}
