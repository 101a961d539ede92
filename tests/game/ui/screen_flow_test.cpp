// The screens' layouts in use: taps on their buttons and the back key go through the scene
// manager to the right dialogs and settings; taps on the game start the race; the shop comes
// and goes under the loading cover; the result shows the place and leads to the next race.
#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/preference.h"
#include "game/data/profile.h"
#include "game/data/statistics.h"
#include "game/race/gameplay.h"
#include "game/services/ads_overlay.h"
#include "game/services/config.h"
#include "game/services/house_ads.h"
#include "game/services/service_backends.h"
#include "game/ui/custom_toggle.h"
#include "game/ui/scene_shield.h"
#include "tests/game/ui/screen_test_world.h"

using namespace screentest;

namespace
{
// Each test starts on the home screen with the splash gone. The helpers read live state on every
// call, so they can be asked again after each tap without refreshing anything.
class ScreenFlow : public ScreenWorld
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes first, then the game's start-up, and the
        // splash is hidden before going home so that it does not cover the buttons the tests tap.
        ScreenWorld::SetUp();
        StartUp();
        sm->HideSplash();
        ToHome();
    }
    // Counts exact name matches over the events logged so far. Nothing here clears the list, so an
    // expected 1 also proves that the event was not logged twice.
    int CountDesign(const std::string& name) const
    {
        return static_cast<int>(std::count(game->designEvents.begin(), game->designEvents.end(), name));
    }
    // Gives "none" when no dialog is open, so a test can compare names without a null check and a
    // failure prints something readable.
    std::string TopPopupName() const { return TopPopup() ? TopPopup()->gameObject().Name() : "none"; }
    // True if the node exists and both it and its parents are active. A missing node also gives
    // false, so a mistyped path would pass an EXPECT_FALSE; most useful beside a check that the
    // same path does show in another state.
    bool Shows(SceneID id, const std::string& path)
    {
        engine::SceneObject* o = Node(id, path);
        return o && o->ActiveInHierarchy();
    }
    bool LoadingShown() const { return sm->loadingShield->gameObject().ActiveSelf(); }
};

// The largest difference in red, green or blue; alpha is ignored. For (1, 0.8, 0.2) and (0.8, 0.8,
// 0.8) the differences are 0.2, 0 and 0.6, so the result is 0.6.
float MaxChannelDiff(const engine::Color& a, const engine::Color& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
} // namespace

TEST_F(ScreenFlow, SettingsButtonOpensSettingsWhoseCloseButtonClosesIt)
{
    Tap(SceneID::Home, "SettingsButton");
    EXPECT_EQ(TopPopupName(), "Settings");
    EXPECT_TRUE(sm->popupShield->gameObject().ActiveSelf());
    EXPECT_FALSE(RaceStarted()) << "a tap on a button is not a tap on the game";
    Tap(SceneID::Settings, "Panel/Close");
    EXPECT_EQ(TopPopupName(), "none");
    EXPECT_FALSE(sm->popupShield->gameObject().ActiveSelf());
    EXPECT_EQ(VisibleSceneNames(), (std::vector<std::string>{"Gameplay", "Home"}));
    // Comparing with an empty list, rather than asking for its size, makes a failure print the
    // error lines themselves.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(ScreenFlow, SettingsSwitchesFlipTheSettingsAndShowTheirState)
{
    Tap(SceneID::Home, "SettingsButton");
    // Both settings must start on, or the taps below would switch them on and the "_off" events
    // and Off nodes would be the wrong things to expect.
    ASSERT_TRUE(Preference::Instance()->SfxOn());
    ASSERT_TRUE(Preference::Instance()->VibrationOn());
    EXPECT_TRUE(Shows(SceneID::Settings, "Panel/Sound/Switch/On"));
    EXPECT_FALSE(Shows(SceneID::Settings, "Panel/Sound/Switch/Off"));

    Tap(SceneID::Settings, "Panel/Sound/Switch");
    EXPECT_FALSE(Preference::Instance()->SfxOn());
    // The sound switch must leave the other setting alone; this would catch two switches wired to
    // one preference.
    EXPECT_TRUE(Preference::Instance()->VibrationOn());
    EXPECT_FALSE(Shows(SceneID::Settings, "Panel/Sound/Switch/On"));
    EXPECT_TRUE(Shows(SceneID::Settings, "Panel/Sound/Switch/Off"));
    EXPECT_EQ(CountDesign("settings_sound_off"), 1);

    Tap(SceneID::Settings, "Panel/Vibration/Switch");
    EXPECT_FALSE(Preference::Instance()->VibrationOn());
    EXPECT_TRUE(Shows(SceneID::Settings, "Panel/Vibration/Switch/Off"));
    EXPECT_EQ(CountDesign("settings_vibrate_off"), 1);

    // Reopened from the pool, the switches show what is stored.
    Tap(SceneID::Settings, "Panel/Close");
    Tap(SceneID::Home, "SettingsButton");
    EXPECT_TRUE(Shows(SceneID::Settings, "Panel/Sound/Switch/Off"));
    EXPECT_TRUE(Shows(SceneID::Settings, "Panel/Vibration/Switch/Off"));
}

TEST_F(ScreenFlow, NoAdsButtonShowsForPlayersWithoutVipAndLogsItsClick)
{
    Tap(SceneID::Home, "SettingsButton");
    EXPECT_TRUE(Shows(SceneID::Settings, "Panel/NoAds"));
    EXPECT_FALSE(Shows(SceneID::Settings, "Panel/Social"));
    Tap(SceneID::Settings, "Panel/NoAds");
    EXPECT_EQ(CountDesign("button_click_no_ads"), 1);
    // The tap on the offer leaves Settings as the top dialog, so the player comes back to where
    // they were.
    EXPECT_EQ(TopPopupName(), "Settings");
}

TEST_F(ScreenFlow, AVipPlayerOpeningSettingsSeesTheSocialButtonAndNoRemoveAdsOffer)
{
    // The flag changes while Settings is closed, both here and further down. The second opening
    // proves that the choice between the two buttons is made again each time the dialog opens, not
    // once when it is first loaded.
    Profile::Instance()->SetVIP(true);
    Tap(SceneID::Home, "SettingsButton");
    EXPECT_FALSE(Shows(SceneID::Settings, "Panel/NoAds")) << "ads are already gone for this player";
    EXPECT_TRUE(Shows(SceneID::Settings, "Panel/Social"));
    Tap(SceneID::Settings, "Panel/Close");
    Profile::Instance()->SetVIP(false);
    Tap(SceneID::Home, "SettingsButton");
    EXPECT_TRUE(Shows(SceneID::Settings, "Panel/NoAds"));
    EXPECT_FALSE(Shows(SceneID::Settings, "Panel/Social"));
}

TEST_F(ScreenFlow, BackKeyOnHomeOpensExitWhoseButtonsCloseItOrQuit)
{
    BackKey();
    EXPECT_EQ(TopPopupName(), "Exit");
    BackKey();
    EXPECT_EQ(TopPopupName(), "none") << "the back key closes the exit dialog";
    BackKey();
    ASSERT_EQ(TopPopupName(), "Exit");
    Tap(SceneID::Exit, "Panel/BackButton");
    EXPECT_EQ(TopPopupName(), "none");
    EXPECT_FALSE(world->QuitRequested());
    // The dialog has been closed twice by now, by the back key and by its button, so this opening
    // also shows that neither way leaves it unable to open again.
    BackKey();
    Tap(SceneID::Exit, "Panel/ExitButton", 2);
    EXPECT_TRUE(world->QuitRequested());
    EXPECT_FALSE(RaceStarted());
}

TEST_F(ScreenFlow, RateButtonOpensTheStarsAndAHighStarThanksOpensTheStoreAndCloses)
{
    Tap(SceneID::Home, "RateButton");
    ASSERT_EQ(TopPopupName(), "Rate");
    EXPECT_EQ(CountDesign("button_click_rate"), 1);
    for (const char* shown : {"Panel/Question", "Panel/Stars", "Panel/Hint"})
        EXPECT_TRUE(Shows(SceneID::Rate, shown)) << shown;
    EXPECT_FALSE(Shows(SceneID::Rate, "Panel/Thanks"));

    // A short wait, because the dialog closes itself soon after the choice and the thank-you state
    // has to be seen before that.
    Tap(SceneID::Rate, "Panel/Stars/Star5", 2);
    EXPECT_EQ(CountDesign("rate_select_5"), 1);
    EXPECT_TRUE(Shows(SceneID::Rate, "Panel/Thanks"));
    EXPECT_FALSE(Shows(SceneID::Rate, "Panel/Stars"));
    // An ASSERT, since the next line reads the first entry and would run past the end of an empty
    // list.
    ASSERT_EQ(urls->opened.size(), 1u);
    EXPECT_NE(urls->opened[0].find("details?id="), std::string::npos);
    Frames(90);
    EXPECT_EQ(TopPopupName(), "none") << "closed a second after the choice";

    // Shown again, the dialog asks again; a low star only thanks.
    Tap(SceneID::Home, "RateButton");
    EXPECT_TRUE(Shows(SceneID::Rate, "Panel/Stars"));
    Tap(SceneID::Rate, "Panel/Stars/Star2", 90);
    EXPECT_EQ(CountDesign("rate_select_2"), 1);
    // The list still holds the one address from the five-star choice, so the two-star choice
    // opened nothing.
    EXPECT_EQ(urls->opened.size(), 1u);
    EXPECT_EQ(TopPopupName(), "none");
}

TEST_F(ScreenFlow, TapsOnTheHomeScreensLabelsStartTheRace)
{
    // The raycast covers the four labels without tapping them, because the first real tap starts
    // the race and closes home. One tap on TapToStart afterwards proves the whole path.
    for (const char* label : {"TapToStart", "Level", "Touch", "Hint"}) {
        engine::SceneObject* node = Node(SceneID::Home, label);
        ASSERT_TRUE(node) << label;
        EXPECT_FALSE(engine::EventSystem::Of(*world).Raycast(CentreOf(*node)).OverUI())
            << label << " is not a control: a tap on it is a tap on the game";
    }
    Tap(SceneID::Home, "TapToStart");
    EXPECT_TRUE(RaceStarted());
    EXPECT_EQ(VisibleSceneNames(), std::vector<std::string>{"Gameplay"}) << "home closes as the race starts";
}

TEST_F(ScreenFlow, HomeShowsTheLevelAndFadesIn)
{
    // Home is closed and given time to go before the level changes, so the new number can reach
    // the label by way of the next opening.
    sm->CloseScene(SceneID::Home);
    Frames(30);
    Profile::Instance()->SetLevel(7);
    sm->OpenScene(SceneID::Home);
    // Two frames are enough for the label to be filled in, yet early enough to catch the fade
    // below half. Forty more let it reach full alpha.
    Frame();
    Frame();
    auto* label = Node(SceneID::Home, "Level/Text")->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, "LEVEL 7");
    auto* group = ScreenObject(SceneID::Home).GetComponent<engine::CanvasGroup>();
    EXPECT_LT(group->alpha, 0.5f) << "fading in";
    Frames(40);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
}

TEST_F(ScreenFlow, ShopComesUnderTheCoverAndItsBackButtonBringsTheRaceBack)
{
    // The wait is kept short to catch the cover while it is up; the 80 frames below then let the
    // swap to the shop finish.
    Tap(SceneID::Home, "ShopButton", 2);
    EXPECT_TRUE(LoadingShown()) << "the cover rises first";
    EXPECT_FALSE(sm->loadingShield->icon->gameObject().ActiveSelf()) << "without the spinner";
    Frames(80);
    EXPECT_EQ(VisibleSceneNames(), std::vector<std::string>{"Shop"});
    EXPECT_FALSE(LoadingShown()) << "the shop takes the cover away";

    Tap(SceneID::Shop, "BackButton", 2);
    EXPECT_TRUE(LoadingShown());
    Frames(80);
    // Home was open when the shop was tapped, but leaving the shop brings back the race alone.
    EXPECT_EQ(VisibleSceneNames(), std::vector<std::string>{"Gameplay"});
    EXPECT_TRUE(sm->GetLoadedScene(SceneID::Shop)) << "pooled for next time";
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(ScreenFlow, BackKeyInTheShopAlsoBringsTheRaceBack)
{
    Tap(SceneID::Home, "ShopButton", 80);
    ASSERT_EQ(VisibleSceneNames(), std::vector<std::string>{"Shop"});
    BackKey(80);
    EXPECT_EQ(VisibleSceneNames(), std::vector<std::string>{"Gameplay"});
}

TEST_F(ScreenFlow, ResultShowsThePlaceReachedAndNextCoversAndReloadsTheRace)
{
    auto& raceObj = world->CreateObject("RaceController");
    // The controller is added and disabled inside one batch, so it is already disabled when the
    // batch closes. It must still register as the current instance, which the ASSERT below
    // confirms before any place is set.
    world->BeginBatch();
    auto& race = raceObj.AddComponent<Gameplay>();
    race.SetEnabled(false); // only its standing is needed here
    world->EndBatch();
    ASSERT_EQ(Gameplay::Instance(), &race);

    // Second and third share a headline but not a badge, and 5 stands for the places beyond the
    // podium. The four rows give the four badges counted after the loop.
    struct Case
    {
        int place;
        const char* text;
        const char* headline;
    };
    std::vector<engine::Color> badges; // the badge's face, place by place
    for (const Case& c : {Case{1, "1st", "YOU WIN!"}, Case{2, "2nd", "GREAT RACE!"}, Case{3, "3rd", "GREAT RACE!"},
                          Case{5, "5th", "FINISHED!"}}) {
        SCOPED_TRACE(c.place);
        race.SetPlayerPosition(c.place);
        // This matters in the first round, when home is still open. Later rounds start with the
        // race alone on view, as checked after the Next tap, and closing a hidden screen costs no
        // time.
        sm->CloseScene(SceneID::Home);
        sm->OpenScene(SceneID::Result, true);
        Frames(40);
        ASSERT_EQ(TopScene()->gameObject().Name(), "Result");
        EXPECT_EQ(Node(SceneID::Result, "Place/Text")->GetComponent<engine::Text>()->text, c.text);
        EXPECT_EQ(Node(SceneID::Result, "Headline/Text")->GetComponent<engine::Text>()->text, c.headline);
        // The colour is stored by value, because the same badge is coloured anew for the next
        // place and a pointer would compare it with itself.
        badges.push_back(Node(SceneID::Result, "Place/Face")->GetComponent<engine::Image>()->color);

        Tap(SceneID::Result, "NextButton", 2);
        EXPECT_TRUE(LoadingShown()) << "the next race loads under the cover";
        Frames(20);
        EXPECT_EQ(VisibleSceneNames(), std::vector<std::string>{"Gameplay"});
        // The test lowers the cover itself, so that the next round starts without it and its
        // LoadingShown check proves a fresh rise.
        sm->HideLoading();
        Frames(40);
    }
    // Gold, silver, bronze and a plain badge: no two places look alike, and a second place
    // shown after a win does not keep the winner's gold.
    ASSERT_EQ(badges.size(), 4u);
    // Starting b at a + 1 compares each pair once: four badges give six pairs.
    for (std::size_t a = 0; a < badges.size(); ++a)
        for (std::size_t b = a + 1; b < badges.size(); ++b)
            EXPECT_GT(MaxChannelDiff(badges[a], badges[b]), 0.1f) << "places #" << a << " and #" << b;
}

TEST_F(ScreenFlow, TheStartTapWaitsForTheRatingPromptQueuedByTheHomeScreen)
{
    sm->CloseScene(SceneID::Home);
    Frames(30);
    // The prompt's conditions are set while home is closed: the threshold equals the current
    // level, whatever that is, and the prompt counts as not yet shown. Opening home afterwards
    // queues it.
    Config::Instance()->SetGamesForRating(Profile::Instance()->Level());
    Statistics::Instance()->SetRatingRequestShown(false);
    sm->OpenScene(SceneID::Home);
    Frames(2);
    ASSERT_TRUE(ScreenObject(SceneID::Home).ActiveInHierarchy());
    ASSERT_EQ(TopPopupName(), "none") << "the prompt is only queued: home still fades in";

    // The player taps at once, and again while the prompt pops in: neither starts the race.
    Tap(SceneID::Home, "TapToStart", 35);
    Tap(SceneID::Home, "TapToStart", 40);
    EXPECT_FALSE(RaceStarted());
    EXPECT_EQ(TopPopupName(), "Rate");
    EXPECT_TRUE(ScreenObject(SceneID::Home).ActiveInHierarchy());

    // Closed, the prompt leaves the home screen waiting for its tap.
    Tap(SceneID::Rate, "Panel/Close");
    ASSERT_EQ(TopPopupName(), "none");
    Tap(SceneID::Home, "TapToStart");
    EXPECT_TRUE(RaceStarted());
}

TEST_F(ScreenFlow, ClosingAScreenThatIsNotShownTakesNoTime)
{
    Tap(SceneID::Home, "TapToStart");
    ASSERT_TRUE(RaceStarted());
    // The finish closes home (already gone) and opens the result: the result comes at once.
    sm->CloseScene(SceneID::Home);
    sm->OpenScene(SceneID::Result, true);
    // Three frames are too few for a closing animation. If closing the hidden home took its usual
    // time, the result would not be visible yet.
    Frames(3);
    EXPECT_EQ(VisibleSceneNames(), (std::vector<std::string>{"Gameplay", "Result"}));
    EXPECT_FALSE(ScreenObject(SceneID::Home).ActiveInHierarchy()) << "home stays in the pool";
}

TEST_F(ScreenFlow, BackKeyClosesSettingsAsItClosesTheOtherDialogs)
{
    Tap(SceneID::Home, "SettingsButton");
    ASSERT_EQ(TopPopupName(), "Settings");
    BackKey();
    EXPECT_EQ(TopPopupName(), "none");
    EXPECT_EQ(VisibleSceneNames(), (std::vector<std::string>{"Gameplay", "Home"}));
}

TEST_F(ScreenFlow, DuringAnAdvertTheBackKeyIsTheAdvertsAndNeverAsksToLeave)
{
    HouseAdsOptions o;
    // The ad stays until something closes it, so the back key alone decides when it goes; zero
    // latency makes it ready within the few frames below.
    o.autoClose = false;
    o.loadLatency = 0;
    auto houseAds = std::make_unique<HouseAds>(o);
    // The plain pointer is taken before the move, because houseAds is empty afterwards. The
    // backend owns the network from then on, so the pointer is good while that backend stays
    // installed.
    HouseAds* network = houseAds.get();
    ServiceBackends::SetAds(std::move(houseAds));
    if (!world->FindObjectOfType<AdsOverlay>()) world->CreateObject("AdsOverlay").AddComponent<AdsOverlay>();
    // Pumps the network before each frame, so that the frame sees the ad state of the same step.
    // Calling Frame alone would leave the network standing still.
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            network->Pump();
            Frame();
        }
    };
    network->Init("key");
    network->LoadInterstitial();
    frames(2);
    network->ShowInterstitial("next_level");
    frames(2);
    // Must be an ASSERT: the next line reads through the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(network->Overlay().has_value());
    ASSERT_FALSE(network->Overlay()->canClose);

    BackKey(2);
    EXPECT_TRUE(network->Overlay().has_value()) << "swallowed while the ad may not be closed";
    // Gives a wrongly opened exit dialog time to appear; checking at once could miss it.
    frames(40);
    EXPECT_EQ(TopPopupName(), "none") << "the home screen below did not see it";

    frames(6 * 60); // the countdown ends: the X shows
    ASSERT_TRUE(network->Overlay() && network->Overlay()->canClose);
    BackKey(2);
    EXPECT_FALSE(network->Overlay().has_value()) << "closed, as with its X";
    frames(40);
    EXPECT_EQ(TopPopupName(), "none");

    BackKey();
    EXPECT_EQ(TopPopupName(), "Exit") << "with the ad gone the back key is the home screen's again";
}
