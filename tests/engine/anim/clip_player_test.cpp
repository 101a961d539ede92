#include <gtest/gtest.h>

#include "engine/anim/animated_properties.h"
#include "engine/anim/clip_player.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

// Stands in for a UI group whose opacity clips fade.
struct Fader : Component
{
    float alpha = 1;
};

struct ClipFixture : ::testing::Test
{
    World w;
    SceneObject& message = w.CreateObject("NitroMessage");
    ClipPlayer& player = message.AddComponent<ClipPlayer>();

    void SetUp() override
    {
        AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        Time::SetTimeScale(1);
    }
    void TearDown() override { Time::SetTimeScale(1); }
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) w.Step(kFrame);
    }
};
} // namespace

TEST_F(ClipFixture, PowerAnimationPopsInAndEndsAtRest)
{
    player.clips = "Animators/PowerAnimation";
    message.transform().SetLocalScale({2, 2, 2});
    ASSERT_TRUE(player.Play("PowerAnimation"));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.IsPlaying("PowerAnimation"));
    EXPECT_NEAR(message.transform().LocalScale().x, 1.f, 1e-4f) << "starts one unit below rest";
    Run(0.25f);
    EXPECT_GT(message.transform().LocalScale().x, 2.1f) << "overshoots";
    Run(0.4f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NEAR(message.transform().LocalScale().x, 2.f, 1e-4f);
}

TEST_F(ClipFixture, UnknownClipIsRefusedWithALogLine)
{
    LogCapture log;
    EXPECT_FALSE(player.Play("Explode"));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Explode"));
}

TEST_F(ClipFixture, BuiltInShakeAndRestartAndStop)
{
    ASSERT_TRUE(player.HasClip("Shake"));
    player.Play("Shake");
    Run(0.05f);
    const float z = message.transform().LocalEulerAngles().z;
    EXPECT_GT(z, 1.f);
    player.Play("Shake"); // a restart starts over from the rest pose
    EXPECT_NEAR(player.Time(), 0.f, 1e-6f);
    Run(0.02f);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NEAR(math::DeltaAngle(0.f, message.transform().LocalEulerAngles().z), 0.f, 1e-3f);
}

TEST_F(ClipFixture, FadeDrivesARegisteredPropertyOnUnscaledTime)
{
    AnimatedProperties::Register("alpha", {[](SceneObject& o) -> Component* { return o.GetComponent<Fader>(); },
                                           [](Component& c, float v) { static_cast<Fader&>(c).alpha = v; }});
    auto& fader = message.AddComponent<Fader>();
    player.useUnscaledTime = true;
    Time::SetTimeScale(0); // a paused game: menus still animate
    player.Play("FadeOut");
    Run(0.125f);
    EXPECT_NEAR(fader.alpha, 0.5f, 0.05f);
    Run(0.2f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(fader.alpha, 0.f);
}

TEST_F(ClipFixture, HidingTheObjectStopsTheClipAtRest)
{
    player.Play("Pulse");
    Run(0.1f);
    EXPECT_NE(message.transform().LocalScale().x, 1.f);
    message.SetActive(false);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(message.transform().LocalScale().x, 1.f);
}

TEST_F(ClipFixture, PlayOnEnable)
{
    auto& other = w.CreateObject("Badge");
    other.SetActive(false);
    auto& p = other.AddComponent<ClipPlayer>();
    p.playOnEnable = "ScalePop";
    other.SetActive(true);
    EXPECT_TRUE(p.IsPlaying("ScalePop"));
}
