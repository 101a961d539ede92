// The screens: the rating prompt once, rating choices, the sound toggle's analytics pacing,
// taps on controls versus taps on the game, the back key between home and exit.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/app_paths.h"
#include "engine/core/content_unit.h"
#include "engine/device/device.h"
#include "engine/device/device_backend.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_builder.h"
#include "game/app/game_setup.h"
#include "game/data/preference.h"
#include "game/data/profile.h"
#include "game/data/statistics.h"
#include "game/race/gameplay.h"
#include "game/race/platform.h"
#include "game/services/config.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "support/fake_services.h"
#include "support/url_recorder.h"

using namespace Ravo;

namespace
{
class Screens : public ::testing::Test, public ServicesFixture
{
protected:
    void SetUp() override
    {
        engine::Device::Reset();
        engine::Device::SetBackend(urls);
        engine::World& w = *world;
        engine::EventSystem::Of(w);
        w.SetUnitLoader([](engine::World& wd, engine::ContentUnit& unit) {
            auto& root = wd.CreateObject(unit.Name());
            if (unit.Name() == "Rate") {
                auto& rate = root.AddComponent<UIRate>();
                rate.thankButton = &wd.CreateObject("Thanks", &root.transform());
                for (int i = 0; i < 3; ++i) rate.buttons.emplace_back(&wd.CreateObject("Choice", &root.transform()));
            } else if (unit.Name() == "Exit") {
                root.AddComponent<UIExit>();
            } else if (unit.Name() == "Home") {
                root.AddComponent<UIHome>();
            } else {
                root.AddComponent<Scene>();
            }
            return true;
        });
        sm = &w.CreateObject("SceneManager").AddComponent<SceneManager>();
    }
    void TearDown() override { engine::Device::Reset(); }
    std::vector<std::string> Design() const { return game->designEvents; }
    int CountDesign(const std::string& name) const
    {
        return static_cast<int>(std::count(game->designEvents.begin(), game->designEvents.end(), name));
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    Popup* TopPopup() { return sm->VisiblePopups().empty() ? nullptr : sm->VisiblePopups().back().Get(); }

    std::shared_ptr<UrlRecorder> urls = std::make_shared<UrlRecorder>();
    SceneManager* sm = nullptr;
    /// Races started: the play state logs "level_1_start" on a fresh profile.
    int RaceStarts() const { return CountDesign("level_1_start"); }
};
} // namespace

TEST_F(Screens, RatingPromptOpensOnceAtTheConfiguredLevel)
{
    Config::Instance()->SetGamesForRating(5);
    Profile::Instance()->SetLevel(5);
    auto& homeObj = world->CreateObject("Home");
    homeObj.AddComponent<UIHome>();
    Frames(10);
    EXPECT_EQ(CountDesign("rate_show_dialog"), 1);
    EXPECT_TRUE(Statistics::Instance()->RatingRequestShown());
    ASSERT_TRUE(TopPopup());
    EXPECT_EQ(TopPopup()->gameObject().Name(), "Rate");

    homeObj.SetActive(false);
    homeObj.SetActive(true); // level 5 again
    Profile::Instance()->SetLevel(6);
    homeObj.SetActive(false);
    homeObj.SetActive(true);
    Frames(5);
    EXPECT_EQ(CountDesign("rate_show_dialog"), 1);
}

TEST_F(Screens, HomeShowsTheLevel)
{
    Profile::Instance()->SetLevel(7);
    auto& homeObj = world->CreateObject("Home");
    auto& label = homeObj.AddComponent<engine::Text>();
    world->BeginBatch();
    auto& home = homeObj.AddComponent<UIHome>();
    home.levelText = &label;
    world->EndBatch();
    EXPECT_EQ(label.text, "LEVEL 7");
}

TEST_F(Screens, RatingChoicesThankAndCloseAfterASecondAndOnlyHighOnesOpenTheStore)
{
    for (int choice : {3, 5}) {
        urls->opened.clear();
        sm->OpenPopup(SceneID::Rate);
        Frames(5);
        auto* rate = dynamic_cast<UIRate*>(TopPopup());
        ASSERT_TRUE(rate);
        EXPECT_FALSE(rate->thankButton->ActiveSelf());
        rate->Rate(choice);
        EXPECT_EQ(CountDesign("rate_select_" + std::to_string(choice)), 1);
        EXPECT_TRUE(rate->thankButton->ActiveSelf());
        EXPECT_FALSE(rate->buttons[0]->ActiveSelf());
        Frames(30);
        EXPECT_TRUE(TopPopup()) << "still open after half a second";
        Frames(40);
        EXPECT_FALSE(TopPopup()) << "closed after a second";
        if (choice > 3) {
            ASSERT_EQ(urls->opened.size(), 1u);
            EXPECT_NE(urls->opened[0].find("id=" + engine::Device::PackageIdentifier()), std::string::npos);
        } else {
            EXPECT_TRUE(urls->opened.empty());
        }
    }
}

TEST_F(Screens, SoundToggledThreeTimesInTwoSecondsLogsOnce)
{
    auto& obj = world->CreateObject("Settings");
    auto& on = world->CreateObject("on", &obj.transform());
    auto& off = world->CreateObject("off", &obj.transform());
    auto& toggle = obj.AddComponent<CustomToggle>();
    toggle.on = &on;
    toggle.off = &off;
    world->BeginBatch();
    auto& settings = obj.AddComponent<UISettings>();
    settings.sfxToggle = &toggle;
    world->EndBatch();
    ASSERT_TRUE(Preference::Instance()->SfxOn());
    EXPECT_TRUE(on.ActiveSelf());
    settings.ToggleSfx();
    Frame();
    settings.ToggleSfx();
    Frame();
    settings.ToggleSfx();
    EXPECT_FALSE(Preference::Instance()->SfxOn());
    EXPECT_FALSE(on.ActiveSelf());
    EXPECT_TRUE(off.ActiveSelf());
    Frames(10);
    EXPECT_EQ(CountDesign("settings_sound_off"), 1);
    EXPECT_EQ(CountDesign("settings_sound_on"), 0);
    Wait(2.1f);
    settings.ToggleSfx();
    Frames(2);
    EXPECT_EQ(CountDesign("settings_sound_on"), 1) << "the pacing lets one through again after 2 s";
}

TEST_F(Screens, TapOnAControlDoesNotStartTheRaceButATapOnTheGameDoesOnce)
{
    // A small race for the home screen to start: controller, track and finish line.
    engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    RegisterGameComponents();
    auto& race = world->CreateObject("Race");
    world->BeginBatch();
    auto& gameplay = race.AddComponent<Gameplay>();
    gameplay.platform = &world->CreateObject("Track", &race.transform()).AddComponent<Platform>();
    gameplay.finishLine = &world->CreateObject("FinishLine", &race.transform());
    world->EndBatch();
    auto& input = engine::InputSystem::Of(*world).Scripted();
    auto& canvas = engine::ui::CreateCanvas(*world, "Home", 10);
    auto& settingsButton = engine::ui::CreateButton(canvas.transform(), "Settings", "SETTINGS");
    engine::ui::Layout(settingsButton).Place({0.5f, 0.9f}, {400, 160});
    canvas.gameObject().AddComponent<UIHome>();
    Frames(2);
    input.Next().Tap({540, 0.9f * 1920});
    Frames(3);
    EXPECT_EQ(RaceStarts(), 0);
    input.Next().Tap({540, 500});
    Frames(3);
    EXPECT_EQ(RaceStarts(), 1);
    input.Next().Tap({540, 500});
    Frames(3);
    EXPECT_EQ(RaceStarts(), 1) << "later taps do nothing until home is shown again";
}

TEST_F(Screens, BackKeyOpensExitFromHomeAndClosesIt)
{
    auto& input = engine::InputSystem::Of(*world).Scripted();
    sm->OpenScene(SceneID::Home);
    Frames(10);
    input.Next().TapKey(engine::KeyCode::Escape);
    Frames(10);
    ASSERT_TRUE(TopPopup());
    EXPECT_EQ(TopPopup()->gameObject().Name(), "Exit");
    input.Next().TapKey(engine::KeyCode::Escape);
    Frames(10);
    EXPECT_FALSE(TopPopup());
}
