#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"

using namespace engine;

namespace
{
constexpr float kDt = 1.f / 60;

// What one-finger game code sees in a frame.
struct Seen
{
    int touches;
    std::optional<TouchPhase> phase; ///< of touch 0
    bool down, held, up;
    bool operator==(const Seen&) const = default;
};

Seen Look()
{
    Seen s{Input::TouchCount(), std::nullopt, Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
           Input::GetMouseButtonUp(0)};
    if (s.touches > 0) s.phase = Input::GetTouch(0).phase;
    return s;
}

std::string Describe(const Seen& s)
{
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    return "touches=" + std::to_string(s.touches) + " phase=" + (s.phase ? names[static_cast<int>(*s.phase)] : "-") +
           " down=" + std::to_string(s.down) + " held=" + std::to_string(s.held) + " up=" + std::to_string(s.up);
}

class InputTest : public ::testing::Test
{
protected:
    World world;
    InputSystem& input = InputSystem::Of(world);
    ScriptedInput& script = input.Scripted();
};
} // namespace

TEST_F(InputTest, PressHoldMoveReleaseGoesThroughEveryPhaseOnTheRightFrames)
{
    script.AtFrame(3).Press({540, 960});
    script.AtFrame(5).Move({560, 960});
    script.AtFrame(7).Release();
    const Seen none{0, std::nullopt, false, false, false};
    const Seen expected[] = {
        none,                                            // 1
        none,                                            // 2
        {1, TouchPhase::Began, true, true, false},       // 3: down only in the first frame
        {1, TouchPhase::Stationary, false, true, false}, // 4: held without motion
        {1, TouchPhase::Moved, false, true, false},      // 5
        {1, TouchPhase::Stationary, false, true, false}, // 6
        {1, TouchPhase::Ended, false, false, true},      // 7: released where it was last
        none,                                            // 8: gone
    };
    for (int f = 1; f <= 8; ++f) {
        world.Step(kDt);
        ASSERT_EQ(Time::FrameCount(), f);
        EXPECT_EQ(Look(), expected[f - 1]) << "frame " << f << ": " << Describe(Look());
        if (f == 5) {
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
        }
        if (f == 7) {
            EXPECT_EQ(Input::GetTouch(0).position, Vector2(560, 960));
        }
    }
    EXPECT_EQ(Input::MousePosition(), Vector2(560, 960)) << "the pointer position stays after release";
}

TEST_F(InputTest, TapWithinOneFrameStillShowsBeganThenEnded)
{
    script.Tap({100, 200});
    world.Step(kDt);
    EXPECT_EQ(Look(), (Seen{1, TouchPhase::Began, true, true, false}));
    world.Step(kDt);
    EXPECT_EQ(Look(), (Seen{1, TouchPhase::Ended, false, false, true}));
    world.Step(kDt);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ReleaseAndPressInOneFrameEndsFirstThenBeginsAgain)
{
    script.Press({10, 10});
    world.Step(kDt);
    script.Release();
    script.Press({50, 50});
    world.Step(kDt);
    EXPECT_EQ(Look(), (Seen{1, TouchPhase::Ended, false, false, true}));
    world.Step(kDt);
    EXPECT_EQ(Look(), (Seen{1, TouchPhase::Began, true, true, false}));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 50));
}

TEST_F(InputTest, BackKeyAndSpaceDownOnlyInTheirFirstFrame)
{
    script.TapKey(KeyCode::Escape);
    script.AtFrame(2).KeyDown(KeyCode::Space);
    script.AtFrame(4).KeyUp(KeyCode::Space);
    world.Step(kDt); // 1
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::AnyKeyDown());
    world.Step(kDt); // 2
    EXPECT_FALSE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    world.Step(kDt); // 3
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::AnyKeyDown());
    world.Step(kDt); // 4
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    world.Step(kDt); // 5
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, KeyRepeatDoesNotRepeatKeyDown)
{
    input.Push(RawInputEvent::Key(RawInputEvent::Kind::KeyDown, KeyCode::A));
    world.Step(kDt);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    input.Push(RawInputEvent::Key(RawInputEvent::Kind::KeyDown, KeyCode::A));
    world.Step(kDt);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

TEST_F(InputTest, SecondFingerKeepsTheFirstAsPrimaryAndFreedIdsAreReused)
{
    script.Press({100, 100}, 0);
    world.Step(kDt);
    script.Press({900, 100}, 7);
    world.Step(kDt);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a second finger is not a new primary press";
    EXPECT_EQ(Input::MousePosition(), Vector2(100, 100));

    script.Release(0);
    world.Step(kDt);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    world.Step(kDt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the remaining finger does not take over the mouse button";

    script.Press({500, 500}, 3);
    world.Step(kDt);
    ASSERT_NE(Input::FindTouch(0), nullptr) << "finger id 0 is free again";
    EXPECT_EQ(Input::FindTouch(0)->position, Vector2(500, 500));
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "another finger is still down";
}

TEST_F(InputTest, MouseLeftButtonIsATouchAndOtherButtonsAreNot)
{
    using K = RawInputEvent::Kind;
    input.Push(RawInputEvent::Pointer(K::PointerMove, kMousePointerId, {300, 400}));
    world.Step(kDt);
    EXPECT_TRUE(Input::MousePresent());
    EXPECT_EQ(Input::MousePosition(), Vector2(300, 400)) << "hover moves the pointer";
    EXPECT_EQ(Input::TouchCount(), 0);

    input.Push(RawInputEvent::Pointer(K::PointerDown, kMousePointerId, {300, 400}, 1));
    world.Step(kDt);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::TouchCount(), 0);

    input.Push(RawInputEvent::Pointer(K::PointerDown, kMousePointerId, {310, 400}, 0));
    world.Step(kDt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_TRUE(Input::GetTouch(0).isMouse);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(1));

    input.Push(RawInputEvent::Pointer(K::PointerMove, kMousePointerId, {330, 420}));
    input.Push(RawInputEvent::Pointer(K::PointerUp, kMousePointerId, {330, 420}, 1));
    world.Step(kDt);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, MouseWithoutTouchSimulationOnlyDrivesButtons)
{
    input.SetMouseAsTouch(false);
    input.Push(RawInputEvent::Pointer(RawInputEvent::Kind::PointerDown, kMousePointerId, {5, 5}, 0));
    world.Step(kDt);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, CancelAllCancelsTouchesAndReleasesKeys)
{
    script.Press({1, 1});
    script.KeyDown(KeyCode::Space);
    world.Step(kDt);
    input.CancelAll();
    world.Step(kDt);
    EXPECT_EQ(Look(), (Seen{1, TouchPhase::Canceled, false, false, true}));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    world.Step(kDt);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TheWorldLosingFocusCancelsEveryPressAndKey)
{
    EXPECT_TRUE(world.HasFocus()) << "a world starts with the player";
    script.Press({1, 1});
    script.KeyDown(KeyCode::Space);
    world.Step(kDt);
    world.SetFocus(false);
    EXPECT_FALSE(world.HasFocus());
    world.Step(kDt);
    EXPECT_EQ(Look(), (Seen{1, TouchPhase::Canceled, false, false, true}));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetWorldPointerCanceled()) << "the world's press ends by a cancel";
    EXPECT_FALSE(Input::GetWorldPointerUp()) << "which is no release";
    world.SetFocus(true);
    world.Step(kDt);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(world.HasFocus());
}

TEST_F(InputTest, StrayEventsAreHarmless)
{
    script.Release(4); // never pressed
    script.Move({3, 3}, 5);
    world.Step(kDt);
    EXPECT_EQ(Input::TouchCount(), 0);
    script.Press({1, 1});
    world.Step(kDt);
    script.Press({9, 9}); // a second press of a held finger: its release was lost
    world.Step(kDt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    const Touch& missing = Input::GetTouch(3);
    EXPECT_EQ(missing.fingerId, -1);
    EXPECT_EQ(missing.phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetMouseButtonDown(7));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

TEST_F(InputTest, EventsScheduledByTimeArriveAtTheFirstFrameAtOrAfterIt)
{
    script.AtTime(0.05).Press({1, 1}); // the 3rd frame at 1/60 s reaches 0.05 s
    for (int f = 1; f <= 3; ++f) {
        world.Step(kDt);
        EXPECT_EQ(Input::GetMouseButtonDown(0), f == 3) << "frame " << f;
    }
    EXPECT_EQ(script.PendingCount(), 0u);
}

TEST_F(InputTest, ScriptFileStepsPlayAndFaultyStepsAreNamedAndSkipped)
{
    const auto script_json = nlohmann::json::parse(R"([
        {"frame": 2, "press": [540, 960]},
        {"frame": 3, "move": [540, 1000]},
        {"frame": 4, "press": "here"},
        {"frame": 4, "key": "Nope"},
        {"frame": 5, "release": true},
        {"frame": 5, "key": "escape"},
        {"time": -1, "tap": [1, 1]}
    ])");
    LogCapture log;
    EXPECT_FALSE(script.LoadScript(script_json, "race.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "race.json: /2/press"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "race.json: /3/key: unknown key 'Nope'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "race.json: /6/time"));
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    world.Step(kDt);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 1000));
    EXPECT_TRUE(Input::BackKeyDown());

    LogCapture log2;
    EXPECT_FALSE(script.LoadScript(nlohmann::json::object(), "bad.json"));
    EXPECT_TRUE(log2.Contains(LogLevel::Error, "bad.json"));
}

TEST_F(InputTest, ScreenSizeDefaultsToPortraitPhoneAndIsSettable)
{
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    const uint32_t gen = Screen::Generation();
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Height(), 1080);
    EXPECT_NE(Screen::Generation(), gen);
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::Width(), 1) << "sizes are at least one pixel";
}

TEST_F(InputTest, PointerOverUIAsksTheProvider)
{
    struct LeftHalf : PointerOverUIProvider
    {
        bool IsPointerOverUI(int fingerId) const override
        {
            const Touch* t = fingerId < 0 ? nullptr : Input::FindTouch(fingerId);
            const Vector2 p = t ? t->position : Input::MousePosition();
            return p.x < Screen::Width() / 2;
        }
    } provider;
    EXPECT_FALSE(Input::IsPointerOverUI());
    input.SetPointerOverUIProvider(&provider);
    script.Press({100, 100});
    world.Step(kDt);
    EXPECT_TRUE(Input::IsPointerOverUI());
    EXPECT_TRUE(Input::IsPointerOverUI(0));
    input.SetPointerOverUIProvider(nullptr);
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST(InputWithoutSystem, ReadsAsNothingPressedAndTheNewestWorldWins)
{
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Screen::Width(), 1080);
    World outer;
    InputSystem::Of(outer).Scripted().Press({1, 1});
    outer.Step(kDt);
    EXPECT_EQ(Input::TouchCount(), 1);
    {
        World inner;
        InputSystem::Of(inner);
        EXPECT_EQ(Input::TouchCount(), 0);
    }
    EXPECT_EQ(Input::TouchCount(), 1) << "the outer world's input is read again";
}

TEST(KeyCodes, NamesRoundTrip)
{
    for (KeyCode k : {KeyCode::Escape, KeyCode::Space, KeyCode::A, KeyCode::Z, KeyCode::Alpha7, KeyCode::F12,
                      KeyCode::LeftArrow, KeyCode::LeftShift})
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
    EXPECT_EQ(KeyCodeFromName("back"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("nonsense"), KeyCode::None);
}

TEST_F(InputTest, HeldWorldInputHidesThePointerAndCancelsTheWorldsPressOnceFreed)
{
    struct World4
    {
        bool down, held, up, canceled;
        bool operator==(const World4&) const = default;
    };
    const auto seen = [] {
        return World4{Input::GetWorldPointerDown(), Input::GetWorldPointer(), Input::GetWorldPointerUp(),
                      Input::GetWorldPointerCanceled()};
    };
    constexpr World4 kNothing{false, false, false, false};
    constexpr World4 kCanceled{false, false, false, true};
    struct Case
    {
        const char* name;
        bool pressBefore;   ///< the world's press began before the hold
        bool releaseDuring; ///< and ended while input was held
        bool pressDuring;   ///< a press began while input was held, still down when it is freed
        World4 afterFree;   ///< the first frame after the hold
    };
    for (const Case& c : {
             Case{"press ended while held: cancelled, not released", true, true, false, kCanceled},
             Case{"press still down: cancelled, and no longer the world's", true, false, false, kCanceled},
             Case{"press made while held: never the world's", false, false, true, kNothing},
             Case{"old press ended, new one made while held", true, true, true, kCanceled},
         }) {
        SCOPED_TRACE(c.name);
        if (c.pressBefore) {
            script.Press({100, 100});
            world.Step(kDt);
            ASSERT_TRUE(Input::GetWorldPointerDown());
        }
        input.HoldWorldInput(true);
        EXPECT_EQ(seen(), kNothing) << "held at once";
        if (c.releaseDuring) {
            script.Release();
            world.Step(kDt);
            EXPECT_TRUE(Input::GetMouseButtonUp(0));
            EXPECT_EQ(seen(), kNothing);
            world.Step(kDt);
        }
        if (c.pressDuring) {
            script.Press({200, 200});
            world.Step(kDt);
            EXPECT_TRUE(Input::GetMouseButtonDown(0));
            EXPECT_EQ(seen(), kNothing);
        }
        world.Step(kDt);
        input.HoldWorldInput(false);
        EXPECT_FALSE(Input::GetWorldPointer()) << "a press from before the hold is not the world's again";
        world.Step(kDt);
        EXPECT_EQ(seen(), c.afterFree);
        world.Step(kDt);
        EXPECT_EQ(seen(), kNothing) << "the cancel comes once";
        // Whatever is still down ends now, and the world sees no release of it.
        script.Release();
        world.Step(kDt);
        EXPECT_EQ(seen(), kNothing);
        world.Step(kDt);
        EXPECT_EQ(Input::TouchCount(), 0);
        // The next press is the world's from its start.
        script.Press({300, 300});
        world.Step(kDt);
        EXPECT_EQ(seen(), (World4{true, true, false, false}));
        script.Release();
        world.Step(kDt);
        EXPECT_EQ(seen(), (World4{false, false, true, false}));
        world.Step(kDt);
    }
}
