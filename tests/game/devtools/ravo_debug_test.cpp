// The hidden debug panel: the tap sequence (a wrong tap starts it over), the quadrants, and the
// level buttons, clicked through the debug GUI as a developer would.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <imgui.h>

#include "devtools_test_world.h"
#include "engine/app/debug_gui.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/devtools_registration.h"
#include "game/devtools/ravo_debug.h"

using Ravo::RavoDebug;
using Area = RavoDebug::AreaDebug;

namespace
{
/// Centre of a quadrant on the 1080 x 1920 test screen (y from the bottom).
engine::Vector2 CentreOf(Area a)
{
    const bool left = a == Area::TopLeft || a == Area::BottomLeft;
    const bool top = a == Area::TopLeft || a == Area::TopRight;
    return {left ? 270.f : 810.f, top ? 1440.f : 480.f};
}

class DebugPanel : public devtest::DevtoolsWorld
{
protected:
    void SetUp() override
    {
        DevtoolsWorld::SetUp();
        if (!devtools::kDeveloperBuild) GTEST_SKIP() << "the debug panel is in developer builds only";
        panel = &w.CreateObject("Debug").AddComponent<RavoDebug>();
        Frames();
    }
    void Tap(Area a)
    {
        In().Tap(CentreOf(a));
        Frames(2);
    }
    void TapAll(std::initializer_list<Area> taps)
    {
        for (Area a : taps) Tap(a);
    }
    RavoDebug* panel = nullptr;
};
} // namespace

TEST_F(DebugPanel, TheSequenceOpensThePanelAndStartsOver)
{
    const std::vector<Area> seq = panel->password;
    ASSERT_EQ(seq.size(), 5u);
    for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
        Tap(seq[i]);
        EXPECT_EQ(panel->currentIndex, static_cast<int>(i + 1));
        EXPECT_FALSE(panel->opened);
    }
    Tap(seq.back());
    EXPECT_TRUE(panel->opened);
    EXPECT_EQ(panel->currentIndex, 0);
    EXPECT_EQ(panel->area, seq.back());
}

TEST_F(DebugPanel, OneWrongTapInTheMiddleStartsTheCountAgain)
{
    const std::vector<Area> seq = panel->password;
    // The default sequence begins at the top left; a wrong tap there does not count as a first tap.
    ASSERT_EQ(seq[0], Area::TopLeft);
    ASSERT_NE(seq[2], Area::TopLeft);
    TapAll({seq[0], seq[1], Area::TopLeft});
    EXPECT_EQ(panel->currentIndex, 0);
    TapAll({seq[1], seq[2], seq[3], seq[4]});
    EXPECT_FALSE(panel->opened) << "the taps after the mistake must not finish the sequence";
    EXPECT_EQ(panel->currentIndex, 1) << "the last of them (the top left) begins the sequence anew";
    TapAll({seq[1], seq[2], seq[3], seq[4]});
    EXPECT_TRUE(panel->opened);
}

TEST_F(DebugPanel, TheSequenceIsASettingOfTheContent)
{
    auto& reg = engine::ComponentRegistry::Instance();
    RegisterDevtoolsComponents(reg);
    ASSERT_TRUE(reg.SetField(*panel, "password", nlohmann::json::array({"BottomRight", "BottomRight", "TopLeft"})));
    TapAll({Area::BottomRight, Area::BottomRight});
    EXPECT_FALSE(panel->opened);
    Tap(Area::TopLeft);
    EXPECT_TRUE(panel->opened);
}

TEST_F(DebugPanel, AnEmptySequenceNeverOpensIt)
{
    panel->password.clear();
    TapAll({Area::TopLeft, Area::TopRight, Area::BottomLeft, Area::BottomRight});
    EXPECT_FALSE(panel->opened);
}

TEST_F(DebugPanel, AutoOpenOpensBeforeTheFirstFrame)
{
    auto& other = w.CreateObject("Debug2").AddComponent<RavoDebug>();
    other.autoOpen = true;
    EXPECT_FALSE(other.opened);
    Frames();
    EXPECT_TRUE(other.opened);
    EXPECT_FALSE(panel->opened);
}

TEST_F(DebugPanel, FrameTimeIsSmoothedFromTheUnscaledTime)
{
    engine::Time::SetTimeScale(0); // a paused game still shows its frame time
    for (int i = 0; i < 200; ++i) w.Step(0.02f);
    engine::Time::SetTimeScale(1);
    EXPECT_NEAR(panel->deltaTime, 0.02f, 1e-4f);
}

TEST(DebugPanelArea, QuadrantsCountYFromTheBottom)
{
    engine::World w;
    engine::Screen::SetSize(1000, 2000);
    struct Case
    {
        engine::Vector2 at;
        Area area;
    };
    const Case cases[] = {
        {{10, 1990}, Area::TopLeft},     {{10, 10}, Area::BottomLeft},     {{990, 1990}, Area::TopRight},
        {{990, 10}, Area::BottomRight},  {{499, 1001}, Area::TopLeft},     {{500, 1001}, Area::TopRight},
        {{499, 1000}, Area::BottomLeft}, {{500, 1000}, Area::BottomRight},
    };
    for (const Case& c : cases) EXPECT_EQ(RavoDebug::GetArea(c.at), c.area) << "at " << c.at.x << ", " << c.at.y;
}

TEST_F(DebugPanel, RestartMovesTheLevelAndReloadsTheRace)
{
    OpenRace();
    ASSERT_EQ(loads["Gameplay"], 1);
    struct Case
    {
        int from, step, to;
    };
    for (const Case c : {Case{5, 1, 6}, Case{5, 0, 5}, Case{5, -1, 4}, Case{1, -1, 0}}) {
        Player().SetLevel(c.from);
        const int before = loads["Gameplay"];
        RavoDebug::Restart(c.step);
        EXPECT_EQ(Player().Level(), c.to);
        Idle();
        EXPECT_EQ(loads["Gameplay"], before + 1) << "from " << c.from << " by " << c.step;
    }
    RavoDebug::PlayLevel(12);
    EXPECT_EQ(Player().Level(), 12);
    Idle();
    EXPECT_EQ(loads["Gameplay"], 6);
}

// The buttons through the debug GUI: the mouse as the GUI sees it, moved and pressed by hand.
TEST_F(DebugPanel, PrevOnLevelOneGoesToLevelZero)
{
    OpenRace();
    Player().SetLevel(1);
    panel->Open();
    Frames(2); // the panel's windows exist
    ASSERT_NE(engine::DebugGui::Of(w).Context(), nullptr);
    ImGui::SetCurrentContext(engine::DebugGui::Of(w).Context());
    ImGuiIO& io = ImGui::GetIO();
    const float width = 1080, height = 1920;
    io.MousePos = ImVec2(width / 12, height - width / 10 + width / 24); // middle of "Prev"
    Frames();
    io.MouseDown[0] = true;
    Frames();
    io.MouseDown[0] = false;
    Frames();
    EXPECT_EQ(Player().Level(), 0);
    Idle();
    EXPECT_EQ(loads["Gameplay"], 2);

    io.MousePos = ImVec2(width / 6 * 2 + width / 12, height - width / 10 + width / 24); // "Next"
    Frames();
    io.MouseDown[0] = true;
    Frames();
    io.MouseDown[0] = false;
    Frames();
    EXPECT_EQ(Player().Level(), 1);
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

TEST_F(DebugPanel, TheLevelListPlaysTheLevelPicked)
{
    OpenRace();
    panel->Open();
    panel->levelListVisible = true;
    Frames(2);
    // The window sits at 10 % of the screen and fills 80 % of it.
    EXPECT_FLOAT_EQ(panel->levelListWindowRect.x, 108);
    EXPECT_FLOAT_EQ(panel->levelListWindowRect.y, 192);
    EXPECT_FLOAT_EQ(panel->levelListWindowRect.width, 864);
    EXPECT_FLOAT_EQ(panel->levelListWindowRect.height, 1536);
    ImGui::SetCurrentContext(engine::DebugGui::Of(w).Context());
    ImGuiIO& io = ImGui::GetIO();
    // The first button ("Level 1") is the list's first row, just under the title bar.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float titleBar = ImGui::GetFontSize() + style.FramePadding.y * 2;
    io.MousePos = ImVec2(540, 192 + titleBar + style.WindowPadding.y + ImGui::GetFrameHeight() / 2);
    Player().SetLevel(30);
    Frames();
    io.MouseDown[0] = true;
    Frames();
    io.MouseDown[0] = false;
    Frames();
    EXPECT_EQ(Player().Level(), 1);
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

TEST_F(DebugPanel, TheLevelsButtonShowsTheListAndPickingALevelHidesItAgain)
{
    OpenRace();
    panel->Open();
    Frames(2);
    ASSERT_FALSE(panel->levelListVisible);
    ImGui::SetCurrentContext(engine::DebugGui::Of(w).Context());
    ImGuiIO& io = ImGui::GetIO();
    const float width = 1080, height = 1920;
    const auto click = [&](ImVec2 at) {
        io.MousePos = at;
        Frames();
        io.MouseDown[0] = true;
        Frames();
        io.MouseDown[0] = false;
        Frames();
    };
    const ImVec2 levels(width / 6 * 3 + width / 12, height - width / 10 + width / 24); // right of "Next"
    click(levels);
    EXPECT_TRUE(panel->levelListVisible);
    Frames();
    EXPECT_FLOAT_EQ(panel->levelListWindowRect.width, 864) << "the list is drawn";

    const ImGuiStyle& style = ImGui::GetStyle();
    const float titleBar = ImGui::GetFontSize() + style.FramePadding.y * 2;
    Player().SetLevel(30);
    click(ImVec2(540, 192 + titleBar + style.WindowPadding.y + ImGui::GetFrameHeight() / 2)); // "Level 1"
    EXPECT_EQ(Player().Level(), 1);
    EXPECT_FALSE(panel->levelListVisible) << "a level picked, the list goes";

    click(levels);
    EXPECT_TRUE(panel->levelListVisible);
    click(levels);
    EXPECT_FALSE(panel->levelListVisible) << "the same button hides it";
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}
