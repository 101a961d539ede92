// SDL's events as the game's input sees them (events are made by hand: no window needed).
#include <gtest/gtest.h>

#include "engine/app/sdl_input.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

using namespace engine;

namespace
{
struct SdlInputTest : ::testing::Test
{
    World w;
    SdlInput sdl;
    InputSystem& input = InputSystem::Of(w);

    void SetUp() override
    {
        // A 540 x 960 window drawn at twice the pixels (a high-DPI screen).
        sdl.SetWindowMetrics(540, 960, 1080, 1920);
        input.SetScreenSize(1080, 1920);
    }
    void Send(const SDL_Event& e) { EXPECT_TRUE(sdl.Handle(e, input)); }
    void Frame() { w.Step(1.f / 60); }

    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};
} // namespace

TEST_F(SdlInputTest, TheMouseIsThePrimaryPointerInDrawablePixelsFromTheBottom)
{
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(200, 1920 - 400));
    ASSERT_EQ(Input::TouchCount(), 1);
    Send(Mouse(SDL_MOUSEMOTION, 110, 200));
    Send(Mouse(SDL_MOUSEBUTTONUP, 110, 200));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(220, 1520));
}

TEST_F(SdlInputTest, MouseEventsMadeUpFromFingersAreDropped)
{
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_FALSE(Input::GetTouch(0).isMouse);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 480));
}

TEST_F(SdlInputTest, FingersAreTouchesWithSmallIdsReusedAfterLifting)
{
    Send(Finger(SDL_FINGERDOWN, 9001, 0.1f, 0.1f));
    Send(Finger(SDL_FINGERDOWN, 9002, 0.9f, 0.9f));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    Send(Finger(SDL_FINGERUP, 9001, 0.1f, 0.1f));
    Frame();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    Send(Finger(SDL_FINGERMOTION, 9002, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 9003, 0.2f, 0.2f));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 960));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // A lift of a finger never seen going down is ignored.
    Send(Finger(SDL_FINGERUP, 12345, 0.5f, 0.5f));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 2);
}

TEST_F(SdlInputTest, SpaceBarPressesThePointerAndEscapeIsTheBackKey)
{
    Send(Key(SDL_KEYDOWN, SDLK_SPACE));
    Send(Key(SDL_KEYDOWN, SDLK_SPACE, true)); // auto-repeat: nothing new
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(Input::MousePosition(), Vector2(540, 960)); // mid-screen while no mouse has moved
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    Send(Key(SDL_KEYUP, SDLK_SPACE));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    Send(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    Frame();
    EXPECT_TRUE(Input::BackKeyDown());
    Send(Key(SDL_KEYUP, SDLK_ESCAPE));
    Frame();
    Send(Key(SDL_KEYDOWN, SDLK_AC_BACK)); // the Android back button
    Frame();
    EXPECT_TRUE(Input::BackKeyDown());
}

TEST(SdlKeys, MapToTheGamesKeyCodes)
{
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const auto& [sdl, key] : cases) EXPECT_EQ(SdlInput::MapKey(sdl), key) << SDL_GetKeyName(sdl);
}
