// A web page's events as the game's input sees them (the translation runs without a browser).
#include <gtest/gtest.h>

#include "engine/app/page_input.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

using namespace engine;

namespace
{
struct PageInputTest : ::testing::Test
{
    World w;
    PageInput page;
    InputSystem& input = InputSystem::Of(w);
    using T = PageInput::Touch;

    void SetUp() override
    {
        // A phone: 360 x 640 CSS pixels drawn at 3 device pixels each.
        page.SetMetrics(360, 640, 1080, 1920);
        input.SetScreenSize(1080, 1920);
    }
    void Frame() { w.Step(1.f / 60); }
};
} // namespace

TEST_F(PageInputTest, TouchesAreFingersInDrawablePixelsFromTheBottom)
{
    page.OnTouch(T::Start, 40417, 90, 480, input); // the browser's identifiers are arbitrary
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_FALSE(Input::GetTouch(0).isMouse);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 1920 - 1440));
    EXPECT_TRUE(Input::GetMouseButtonDown(0)); // the first finger is the primary pointer
    page.OnTouch(T::Move, 40417, 100, 480, input);
    page.OnTouch(T::End, 40417, 100, 480, input);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(300, 480));
}

TEST_F(PageInputTest, FingersGetSmallIdsReusedAfterLiftingAndUnknownFingersAreIgnored)
{
    page.OnTouch(T::Start, 7, 10, 10, input);
    page.OnTouch(T::Start, 8, 300, 600, input);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    page.OnTouch(T::End, 7, 10, 10, input);
    Frame();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    page.OnTouch(T::Start, 9, 20, 20, input);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_NE(Input::FindTouch(0), nullptr); // the freed slot went to the new finger
    EXPECT_EQ(Input::FindTouch(2), nullptr);
    page.OnTouch(T::End, 12345, 5, 5, input); // never went down
    page.OnTouch(T::Move, 12345, 5, 5, input);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 2);
}

TEST_F(PageInputTest, ACancelledTouchEndsWithoutARelease)
{
    page.OnTouch(T::Start, 1, 180, 320, input);
    Frame();
    page.OnTouch(T::Cancel, 1, 180, 320, input);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "a cancelled press is no lift";
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(PageInputTest, MouseButtonsFollowTheDomNumberingAndDoubledEventsAreDropped)
{
    page.OnMouseButton(true, 2, 10, 10, input); // DOM 2 is the right button
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    page.OnMouseButton(false, 2, 10, 10, input);
    page.OnMouseButton(false, 0, 10, 10, input); // an up with nothing held
    page.OnMouseButton(true, 0, 120, 320, input);
    page.OnMouseButton(true, 0, 120, 320, input); // a second down
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(360, 960));
    page.OnMouseButton(false, 0, 120, 320, input);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(PageInputTest, SpacePressesThePointerAndBackIsEscape)
{
    EXPECT_TRUE(page.OnKey(true, " ", false, input));
    EXPECT_TRUE(page.OnKey(true, " ", true, input)); // auto-repeat: nothing new
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(540, 960)); // mid-screen while no mouse has moved
    page.OnKey(false, " ", false, input);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    page.OnBack(input);
    Frame();
    EXPECT_TRUE(Input::BackKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)); // pressed and released
    EXPECT_FALSE(page.OnKey(true, "CapsLock", false, input)) << "keys the game has no use for stay the browser's";
}

TEST_F(PageInputTest, ReleaseAllLetsGoOfFingersButtonsAndKeysWithoutALeap)
{
    page.OnTouch(T::Start, 3, 100, 100, input);
    page.OnKey(true, "a", false, input);
    Frame();
    page.ReleaseAll(input);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "let go, not lifted: no leap";
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // Afterwards the same finger and key press anew.
    page.OnTouch(T::Start, 3, 100, 100, input);
    page.OnKey(true, "a", false, input);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

TEST(PageKeys, DomNamesMapToTheGamesKeyCodes)
{
    const std::pair<const char*, KeyCode> cases[] = {
        {"a", KeyCode::A},
        {"Z", KeyCode::Z},
        {"0", KeyCode::Alpha0},
        {"9", KeyCode::Alpha9},
        {" ", KeyCode::Space},
        {"Escape", KeyCode::Escape},
        {"GoBack", KeyCode::Escape},
        {"BrowserBack", KeyCode::Escape},
        {"Enter", KeyCode::Return},
        {"F1", KeyCode::F1},
        {"F12", KeyCode::F12},
        {"F13", KeyCode::None},
        {"F0", KeyCode::None},
        {"Fx", KeyCode::None},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"Shift", KeyCode::LeftShift},
        {"/", KeyCode::Slash},
        {"CapsLock", KeyCode::None},
        {"", KeyCode::None},
        {"é", KeyCode::None},
        {"Dead", KeyCode::None},
    };
    for (const auto& [dom, key] : cases) EXPECT_EQ(PageInput::KeyFromDom(dom), key) << '"' << dom << '"';
}
