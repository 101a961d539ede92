#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/app/debug_gui.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

using namespace engine;

namespace
{
/// A tuning window of the kind the developer tools draw.
struct Panel : Component
{
    float speed = 20;
    int frames = 0;
    bool sawActive = true;
    void OnGUI() override
    {
        sawActive = sawActive && DebugGui::Active();
        if (!DebugGui::Active()) return;
        ImGui::Begin("Tuning");
        ImGui::SliderFloat("speed", &speed, 10, 50);
        ImGui::Text("frame %d", frames++);
        ImGui::End();
    }
};
} // namespace

TEST(DebugGuiHeadless, FramesOpenForOnGuiAndCloseAfter)
{
    World w;
    DebugGui::Of(w);
    Panel& p = w.CreateObject("Panel").AddComponent<Panel>();
    EXPECT_FALSE(DebugGui::Active());
    for (int i = 0; i < 3; ++i) w.Step(1.f / 60);
    EXPECT_EQ(p.frames, 3);
    EXPECT_TRUE(p.sawActive);
    EXPECT_FALSE(DebugGui::Active());
    EXPECT_FLOAT_EQ(p.speed, 20);
}

TEST(DebugGuiHeadless, WithoutTheSystemOnGuiSeesNoFrame)
{
    World w;
    Panel& p = w.CreateObject("Panel").AddComponent<Panel>();
    w.Step(1.f / 60);
    EXPECT_EQ(p.frames, 0);
    EXPECT_FALSE(p.sawActive);
}
