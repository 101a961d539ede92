// The frame-rate read-outs: FPS counts a second of real time and leaves long frames out;
// FPSDisplay and the debug panel smooth the frame time and label it.
#include <gtest/gtest.h>

#include "engine/app/debug_gui.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/fps.h"
#include "game/devtools/fps_display.h"
#include "game/devtools/frame_time_label.h"

namespace
{
class FrameRate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!devtools::kDeveloperBuild) GTEST_SKIP() << "the read-outs are in developer builds only";
        auto& obj = w.CreateObject("FPS");
        label = &obj.AddComponent<engine::Text>();
        fps = &obj.AddComponent<FPS>();
        fps->fpsText = label;
    }
    engine::World w;
    engine::Text* label = nullptr;
    FPS* fps = nullptr;
};
} // namespace

TEST_F(FrameRate, CountsASecondOfFrames)
{
    for (int i = 0; i < 7; ++i) w.Step(0.125f);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(fps->frames, 7);
    w.Step(0.125f);
    EXPECT_EQ(label->text, "8.0");
    EXPECT_EQ(fps->frames, 0);
    EXPECT_FLOAT_EQ(fps->seconds, 0);
}

TEST_F(FrameRate, AFrameLongerThanAFifthOfASecondIsLeftOut)
{
    for (int i = 0; i < 7; ++i) w.Step(0.125f);
    w.Step(0.5f); // a load or a pause
    EXPECT_EQ(fps->frames, 7);
    EXPECT_EQ(label->text, "");
    w.Step(0.125f);
    EXPECT_EQ(label->text, "8.0"); // counted with the long frame it would read 5.8
}

TEST_F(FrameRate, WorksWithoutALabel)
{
    fps->fpsText = nullptr;
    for (int i = 0; i < 20; ++i) w.Step(0.125f);
    EXPECT_LT(fps->seconds, 1.f);
}

TEST(FrameTimeLabel, ReadsMillisecondsAndFramesPerSecond)
{
    struct Case
    {
        float dt;
        const char* text;
    };
    for (const Case c : {Case{1.f / 60, "16.7 ms (60 fps)"}, Case{0.05f, "50.0 ms (20 fps)"},
                         Case{0.0333f, "33.3 ms (30 fps)"}, Case{0, "0.0 ms (0 fps)"}})
        EXPECT_EQ(devtools::FormatFrameTime(c.dt), c.text);
}

TEST(FrameTimeLabel, FPSDisplaySmoothsTowardsTheFrameTimeAndDrawsHeadless)
{
    if (!devtools::kDeveloperBuild) GTEST_SKIP();
    engine::World w;
    auto& display = w.CreateObject("FPSDisplay").AddComponent<FPSDisplay>();
    w.Step(0.1f);
    EXPECT_FLOAT_EQ(display.deltaTime, 0.01f); // a tenth of the way from 0
    for (int i = 0; i < 300; ++i) w.Step(1.f / 30);
    EXPECT_NEAR(display.deltaTime, 1.f / 30, 1e-4f);
    EXPECT_NE(w.FindSystem<engine::DebugGui>(), nullptr);
}
