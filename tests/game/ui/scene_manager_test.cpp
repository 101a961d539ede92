// The screen queue: one action at a time, pooling, popups over popups, the back key.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/content_unit.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/image.h"
#include "game/ui/popup_animation.h"
#include "game/ui/scene_manager.h"
#include "game/ui/scene_shield.h"

using namespace Ravo;
using engine::World;

namespace
{
// Runs the scene manager's queue in a small world whose unit loader builds probe screens instead
// of reading files. The probes write what the manager asks of them into this shared log, and the
// tests compare it in exact order while stepping frames by hand. A probe can hold its animation,
// which keeps the queue busy and lets a test look at the state in the middle of an action. The
// tests outside the fixture drive the popup flight and the shields directly in worlds of their
// own. The log is global, so the fixture clears it before a test.
std::vector<std::string> g_log;

// A screen that records what the manager asks of it; `manual` holds its animations until told.
template <class Base>
struct Probe : Base
{
    bool manual = false;
    void Init(const std::any& data) override
    {
        // The suffix tells that data was passed, not what it was.
        g_log.push_back(this->gameObject().Name() + ".Init" + (data.has_value() ? "(data)" : ""));
    }
    void AnimateIn() override
    {
        g_log.push_back(this->gameObject().Name() + ".In");
        // The base animation is what reports the end to the manager. Held back here, the action
        // stays open until FinishIn or FinishOut is called.
        if (!manual) Base::AnimateIn();
    }
    void AnimateOut() override
    {
        g_log.push_back(this->gameObject().Name() + ".Out");
        if (!manual) Base::AnimateOut();
    }
    // The base is not called, so a back key is recorded but closes nothing.
    void OnBackButtonPressed() override { g_log.push_back(this->gameObject().Name() + ".Back"); }
    // Goes to the base directly, so ending a held animation adds no second entry to the log.
    void FinishIn() { Base::AnimateIn(); }
    void FinishOut() { Base::AnimateOut(); }
};
using ProbeScene = Probe<Scene>;
using ProbePopup = Probe<Popup>;

// Fixture with one manager and its popup shield. Tests choose how a screen behaves by unit name,
// through `manualUnits` and `noPool`.
class SceneQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        g_log.clear();
        // Both name sets are read while a unit loads. A test has to fill them before the first
        // opening; a screen taken from the pool keeps the settings it was built with.
        w.SetUnitLoader([this](World& world, engine::ContentUnit& unit) {
            const std::string& n = unit.Name();
            // Counted before the early returns, so a load that fails or brings no screen counts
            // too.
            ++loads[n];
            if (n == "Nothing") return false;
            auto& root = world.CreateObject("root of " + n);
            if (n == "Plain") return true; // a unit with no screen component
            // These three names become popups and the rest scenes; a test that opens another popup
            // has to add its name here.
            const bool popup = n == "Exit" || n == "Rate" || n == "Settings";
            if (popup) {
                auto& p = root.AddComponent<ProbePopup>();
                p.manual = manualUnits.count(n) > 0;
                p.aliveAfterClose = !noPool.count(n);
            } else {
                auto& s = root.AddComponent<ProbeScene>();
                s.manual = manualUnits.count(n) > 0;
                s.aliveAfterClose = !noPool.count(n);
            }
            return true;
        });
        auto& smObj = w.CreateObject("SceneManager");
        auto& shieldObj = w.CreateObject("PopupShield", &smObj.transform());
        auto& img = shieldObj.AddComponent<engine::Image>();
        auto& shield = shieldObj.AddComponent<SceneShield>();
        shield.image = &img;
        w.BeginBatch();
        sm = &smObj.AddComponent<SceneManager>();
        // Set inside the batch, so the manager has its shield by the time the batch ends.
        sm->popupShield = &shield;
        w.EndBatch();
        ASSERT_EQ(SceneManager::Instance(), sm);
    }
    void Frames(int n = 1)
    {
        // Fixed steps of 1/60 s turn frame counts into time: 30 frames are half a second.
        for (int i = 0; i < n; ++i) w.Step(1.f / 60);
    }
    // Steps until no action runs and none waits, then two frames more to settle. Reaching the
    // limit is not a failure: with a held animation it simply returns after 120 frames, still
    // busy.
    void Idle(int maxFrames = 120)
    {
        for (int i = 0; i < maxFrames && (sm->Busy() || sm->PendingActions()); ++i) Frames();
        Frames(2);
    }
    // Null when the screen is not loaded or is of the other kind, so a test can assert on the
    // result.
    template <class T>
    T* Screen(SceneID id)
    {
        return dynamic_cast<T*>(sm->GetLoadedScene(id));
    }
    // Hands over the log and empties it, so the next comparison sees just the calls made since.
    std::vector<std::string> Take()
    {
        auto l = g_log;
        g_log.clear();
        return l;
    }
    // Names in the manager's order, the earliest opened first; "?" stands for a reference whose
    // scene is gone.
    std::vector<std::string> VisibleScenes()
    {
        std::vector<std::string> out;
        for (auto& s : sm->VisibleScenes()) out.push_back(s ? s->gameObject().Name() : "?");
        return out;
    }

    World w;
    SceneManager* sm = nullptr;
    std::map<std::string, int> loads;
    std::set<std::string> manualUnits;
    std::set<std::string> noPool;
};
using V = std::vector<std::string>;
} // namespace

TEST(SceneNamesTable, LookUpsBothWays)
{
    // The two directions differ for GameManager: it has no screen name, yet looking up its own
    // name finds the id. END serves as the answer for an unknown name.
    EXPECT_EQ(SceneNames::GetSceneName(SceneID::GameManager), "InvalidScene");
    EXPECT_EQ(SceneNames::GetSceneName(SceneID::Shop), "Shop");
    EXPECT_EQ(SceneNames::GetSceneName(SceneID::END), "InvalidScene");
    EXPECT_EQ(SceneNames::GetSceneName(static_cast<SceneID>(-3)), "InvalidScene");
    EXPECT_EQ(ExtentionHelpers::GetName(SceneID::Result), "Result");
    EXPECT_EQ(SceneManager::GetSceneID("GameManager"), SceneID::GameManager);
    EXPECT_EQ(SceneManager::GetSceneID("Nope"), SceneID::END);
}

TEST_F(SceneQueue, OpenTwiceInitsOnceAndPooledScreenReopensWithoutLoad)
{
    sm->OpenScene(SceneID::Home, 7);
    // Home is already open when this request gets its turn, so it ends with no second Init. The
    // "(data)" in the log shows that the first request was the one that ran.
    sm->OpenScene(SceneID::Home);
    Idle();
    EXPECT_EQ(Take(), (V{"Home.Init(data)", "Home.In"}));
    EXPECT_EQ(VisibleScenes(), V{"Home"});
    EXPECT_EQ(Screen<Scene>(SceneID::Home)->id(), SceneID::Home);
    EXPECT_EQ(&Screen<Scene>(SceneID::Home)->transform().Parent()->Object(), &sm->SceneNode()->Object());

    sm->CloseScene(SceneID::Home);
    Idle();
    EXPECT_TRUE(VisibleScenes().empty());
    ASSERT_TRUE(Screen<Scene>(SceneID::Home)) << "pooled";
    // A pooled screen stays loaded but inactive, which is why the next opening needs no load.
    EXPECT_FALSE(Screen<Scene>(SceneID::Home)->gameObject().ActiveSelf());
    sm->OpenScene(SceneID::Home);
    Idle();
    EXPECT_EQ(loads["Home"], 1) << "reopened from the pool";
    EXPECT_EQ(VisibleScenes(), V{"Home"});
}

TEST_F(SceneQueue, ScreenWithoutPoolingIsLoadedAgain)
{
    noPool.insert("Result");
    sm->OpenScene(SceneID::Result);
    Idle();
    // Without an id the close applies to the open scene, here Result.
    sm->CloseScene();
    Idle();
    EXPECT_EQ(sm->GetLoadedScene(SceneID::Result), nullptr);
    sm->OpenScene(SceneID::Result);
    Idle();
    EXPECT_EQ(loads["Result"], 2);
}

TEST_F(SceneQueue, ActionsWaitForTheAnimationToReport)
{
    manualUnits.insert("Home");
    sm->OpenScene(SceneID::Home);
    sm->OpenScene(SceneID::Result);
    Frames(10);
    EXPECT_EQ(VisibleScenes(), V{"Home"});
    // The running action is not counted: Home is being opened and Result alone is waiting.
    EXPECT_EQ(sm->PendingActions(), 1u);
    static_cast<ProbeScene*>(Screen<Scene>(SceneID::Home))->FinishIn();
    Idle();
    EXPECT_EQ(VisibleScenes(), (V{"Home", "Result"}));
}

TEST_F(SceneQueue, CloseSceneWithNoneEndsAtOnce)
{
    sm->CloseScene();
    sm->OpenScene(SceneID::Home);
    // With no scene to close there is no animation to wait for, so a single frame frees the
    // manager.
    Frames(1);
    EXPECT_FALSE(sm->Busy());
    Idle();
    EXPECT_EQ(VisibleScenes(), V{"Home"});
}

TEST_F(SceneQueue, TwoPopupsInOneFrameStackAndUnstack)
{
    // Both popups are held, so each handover can be checked before the next animation is allowed
    // to end.
    manualUnits = {"Settings", "Rate"};
    sm->OpenPopup(SceneID::Settings);
    sm->OpenPopup(SceneID::Rate);
    Frames(3);
    auto* settings = static_cast<ProbePopup*>(Screen<Popup>(SceneID::Settings));
    ASSERT_TRUE(settings);
    EXPECT_EQ(Take(), (V{"Settings.Init", "Settings.In"}));
    settings->FinishIn();
    Frames(2);
    EXPECT_EQ(Take(), V{"Settings.Out"}) << "the second request animates the first out";
    settings->FinishOut();
    Frames(3);
    auto* rate = static_cast<ProbePopup*>(Screen<Popup>(SceneID::Rate));
    ASSERT_TRUE(rate);
    EXPECT_FALSE(settings->gameObject().ActiveSelf()) << "covered popups hide";
    EXPECT_EQ(Take(), (V{"Rate.Init", "Rate.In"}));
    rate->FinishIn();
    EXPECT_EQ(sm->VisiblePopups().size(), 2u);

    // Closing runs the handover backwards: Rate has to finish its way out before Settings is made
    // active and animates in. Settings is still held, so it needs FinishIn a second time.
    sm->ClosePopup();
    Frames(2);
    rate->FinishOut();
    Frames(1);
    EXPECT_TRUE(settings->gameObject().ActiveSelf());
    EXPECT_EQ(Take(), (V{"Rate.Out", "Settings.In"})) << "the one below comes back without a new Init";
    settings->FinishIn();
    Idle();
    EXPECT_EQ(sm->VisiblePopups().size(), 1u);
}

TEST_F(SceneQueue, ClosePopupsClosesAllAnimatingOnlyTheTopAndHidesTheShield)
{
    sm->OpenPopup(SceneID::Settings);
    sm->OpenPopup(SceneID::Rate);
    sm->OpenPopup(SceneID::Exit);
    Idle();
    ASSERT_EQ(sm->VisiblePopups().size(), 3u);
    SceneShield* shield = sm->popupShield.Get();
    EXPECT_TRUE(shield->gameObject().ActiveSelf());
    Take();
    sm->ClosePopups();
    Idle();
    // Settings and Rate were already hidden under Exit, so they leave without an animation of
    // their own.
    EXPECT_EQ(Take(), V{"Exit.Out"});
    EXPECT_TRUE(sm->VisiblePopups().empty());
    // 40 frames are about 0.67 s, enough to outlast the fade.
    Frames(40); // the shield's fade is 0.5 s
    EXPECT_FALSE(shield->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(shield->image->color.a, 0.f);
}

TEST_F(SceneQueue, ReloadScenesBringsThemBackInOrderAfterWaitingRequests)
{
    sm->OpenScene(SceneID::Gameplay);
    sm->OpenScene(SceneID::Result, 1);
    Idle();
    Take();
    // The scenes are reopened behind requests already waiting, so Settings comes first although it
    // was asked for later. Result was first opened with data but returns with a plain Init: the
    // old data is not passed again.
    sm->ReloadScenes();
    sm->OpenPopup(SceneID::Settings);
    Idle();
    EXPECT_EQ(Take(), (V{"Settings.Init", "Settings.In", "Gameplay.Init", "Gameplay.In", "Result.Init", "Result.In"}));
    EXPECT_EQ(VisibleScenes(), (V{"Gameplay", "Result"}));
}

TEST_F(SceneQueue, ReloadRebuildsOnlyScreensThatAreNotKept)
{
    noPool.insert("Gameplay");
    sm->OpenScene(SceneID::Gameplay);
    sm->OpenScene(SceneID::Result);
    Idle();
    // This reference turns empty when the screen is destroyed, which tells a rebuilt race screen
    // from a reused one.
    engine::Ref<Scene> old(Screen<Scene>(SceneID::Gameplay));
    Take();
    sm->ReloadScene(SceneID::Gameplay, 3);
    sm->ReloadScene(SceneID::Result);
    Idle();
    EXPECT_FALSE(old) << "the old race screen is gone";
    EXPECT_EQ(loads["Gameplay"], 2);
    EXPECT_EQ(loads["Result"], 1) << "a kept screen is re-initialised in place";
    // The rebuilt screen gets Init and its way in, the kept one Init alone, since it never left.
    EXPECT_EQ(Take(), (V{"Gameplay.Init(data)", "Gameplay.In", "Result.Init"}));
    EXPECT_EQ(VisibleScenes(), (V{"Gameplay", "Result"})) << "back at its old place";
}

TEST_F(SceneQueue, SingleOpenPutsAwayEveryVisibleScene)
{
    noPool.insert("Home");
    sm->OpenScene(SceneID::Gameplay);
    sm->OpenScene(SceneID::Home);
    // Single clears the scenes below in the way each one is kept: Home, not pooled, is destroyed,
    // while Gameplay stays loaded and inactive.
    sm->OpenScene(SceneID::Shop, {}, SceneOpenType::Single);
    Idle();
    EXPECT_EQ(VisibleScenes(), V{"Shop"});
    EXPECT_EQ(sm->GetLoadedScene(SceneID::Home), nullptr);
    ASSERT_TRUE(sm->GetLoadedScene(SceneID::Gameplay));
    EXPECT_FALSE(sm->GetLoadedScene(SceneID::Gameplay)->gameObject().ActiveSelf());
}

TEST_F(SceneQueue, BackKeyGoesToTheTopPopupEvenDuringAnAction)
{
    auto& input = engine::InputSystem::Of(w).Scripted();
    sm->OpenScene(SceneID::Home);
    Idle();
    // Added after Home has loaded, so Home animates freely and Settings alone is held.
    manualUnits.insert("Settings");
    sm->OpenPopup(SceneID::Settings);
    Frames(3);
    ASSERT_TRUE(sm->Busy());
    Take();
    input.Next().TapKey(engine::KeyCode::Escape);
    Frames(3);
    // One press gives one call over three frames, and the scene under the popup hears nothing.
    EXPECT_EQ(Take(), V{"Settings.Back"});
    static_cast<ProbePopup*>(Screen<Popup>(SceneID::Settings))->FinishIn();
    sm->ClosePopup();
    // The way out is held, so this runs to its frame limit; FinishOut then lets the close end.
    Idle();
    static_cast<ProbePopup*>(Screen<Popup>(SceneID::Settings))->FinishOut();
    Idle();
    Take();
    input.Next().TapKey(engine::KeyCode::Escape);
    Frames(3);
    EXPECT_EQ(Take(), V{"Home.Back"});
}

TEST_F(SceneQueue, ALoadThatNeverArrivesIsDroppedAfterTheTimeout)
{
    engine::LogCapture log;
    sm->OpenScene(SceneID::Shop); // handled below as a unit without a screen
    loads.clear();
    // Swapped in before any frame is stepped. It reports success without making a screen, so the
    // manager has to wait for one instead of seeing a failed load.
    w.SetUnitLoader([](World& world, engine::ContentUnit&) {
        world.CreateObject("no screen here");
        return true;
    });
    sm->OpenScene(SceneID::Home);
    // The checks bracket the timeout: still waiting at 5 s, the first request dropped by 11 s. The
    // second starts its own wait after that and is gone by 22 s.
    Frames(60 * 5);
    EXPECT_TRUE(sm->Busy());
    Frames(60 * 6);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "did not arrive"));
    EXPECT_TRUE(sm->Busy()) << "the next request runs and waits in its turn";
    EXPECT_EQ(sm->PendingActions(), 0u);
    Frames(60 * 11);
    EXPECT_FALSE(sm->Busy()) << "both dropped, one after the other";
}

TEST(PopupFlying, SmoothedFrameTimeOfAnEighthReachesTheEndAfterFourStepsAndReportsOnTheFifth)
{
    ResetAllSingletonsForTests();
    World w;
    auto& smObj = w.CreateObject("SceneManager");
    auto& sm = smObj.AddComponent<SceneManager>();
    struct Counting : Popup
    {
        int reportsIn = 0;
    };
    auto& popupObj = w.CreateObject("Rate");
    auto& popup = popupObj.AddComponent<Popup>();
    auto& target = w.CreateObject("panel", &popupObj.transform());
    auto& fly = popupObj.AddComponent<PopupFlyingAnimation>();
    // The two have to point at each other: the popup starts the flight, and the flight reports its
    // end to the popup.
    fly.popup = &popup;
    fly.target = &target;
    fly.from = {0, -1000};
    fly.to = {0, 0};
    popup.animation = &fly;
    sm.OpenPopup(SceneID::Rate); // keeps the manager busy so the report is seen ending it
    // The first step lets the component switch itself off until a flight is asked for.
    w.Step(0.125f);
    EXPECT_FALSE(fly.Enabled()) << "idle until a flight";
    fly.AnimateIn();
    int steps = 0;
    // The cap keeps a flight that never ends from hanging the test.
    while (fly.Enabled() && steps < 10) {
        w.Step(0.125f);
        ++steps;
        if (steps == 4) {
            // Four steps of 0.125 s make exactly 0.5 s, which puts the panel in place but does not
            // exceed the duration. The fifth step, at 0.625 s, does, and ends the flight.
            EXPECT_FLOAT_EQ(fly.time, 0.5f);
            EXPECT_NEAR(target.transform().LocalPosition().y, 0.f, 1e-4);
            EXPECT_TRUE(fly.Enabled()) << "not over until the time passes the duration";
        }
    }
    EXPECT_EQ(steps, 5);
}

TEST(PopupFlying, NoTargetReportsAtOnceAndMovesNothing)
{
    ResetAllSingletonsForTests();
    World w;
    auto& popupObj = w.CreateObject("Exit");
    auto& popup = popupObj.AddComponent<Popup>();
    auto& fly = popupObj.AddComponent<PopupFlyingAnimation>();
    fly.popup = &popup;
    // A position other than zero, so that a flight wrongly applied to the popup's own object would
    // show.
    popupObj.transform().SetLocalPosition({5, 5, 0});
    fly.AnimateIn();
    EXPECT_FALSE(fly.Enabled());
    EXPECT_FLOAT_EQ(popupObj.transform().LocalPosition().x, 5.f);
}

TEST(Shields, LoadingShieldWithoutAnimationIsOpaqueWithTheIconHidden)
{
    ResetAllSingletonsForTests();
    World w;
    auto& obj = w.CreateObject("Loading");
    auto& img = obj.AddComponent<engine::Image>();
    auto& iconObj = w.CreateObject("Icon", &obj.transform());
    auto& icon = iconObj.AddComponent<engine::Image>();
    w.BeginBatch();
    auto& shield = obj.AddComponent<LoadingShield>();
    // Image and icon are both set before the batch ends, so the shield has them from then on.
    shield.image = &img;
    shield.icon = &icon;
    w.EndBatch();
    bool done = false;
    shield.Show(false, 1.f, [&] { done = true; });
    for (int i = 0; i < 40; ++i) w.Step(1.f / 60);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(img.color.a, 1.f);
    EXPECT_FALSE(iconObj.ActiveSelf());
    // Taken after the shield has settled and compared 20 frames later, so a turning icon would be
    // noticed.
    const auto rot = iconObj.transform().LocalEulerAngles();
    for (int i = 0; i < 20; ++i) w.Step(1.f / 60);
    EXPECT_EQ(iconObj.transform().LocalEulerAngles(), rot) << "not spinning";
}

TEST(Shields, HideRightAfterShowNeverCompletesTheShow)
{
    ResetAllSingletonsForTests();
    World w;
    auto& obj = w.CreateObject("Shield");
    auto& img = obj.AddComponent<engine::Image>();
    w.BeginBatch();
    auto& shield = obj.AddComponent<SceneShield>();
    shield.image = &img;
    w.EndBatch();
    bool shown = false;
    shield.Show(0.7f, [&] { shown = true; });
    w.Step(1.f / 60);
    // One frame into the fade the hide takes over. The show's callback belongs to reaching 0.7,
    // which no longer happens, so it must stay uncalled.
    shield.Hide();
    for (int i = 0; i < 60; ++i) w.Step(1.f / 60);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(obj.ActiveSelf());
    shield.Hide(); // hidden already: fades 0 -> 0 and deactivates again
    for (int i = 0; i < 60; ++i) w.Step(1.f / 60);
    EXPECT_FALSE(obj.ActiveSelf());
}

TEST_F(SceneQueue, TheRaceSceneRestartsTheLevelClockAndScreensDoNot)
{
    // Half a second passes first. Without a restart the level clock would then read at least 0.5
    // s, well over the 0.2 s allowed below.
    Frames(30);
    sm->OpenScene(SceneID::Gameplay);
    Idle();
    const float sinceRace = engine::Time::TimeSinceLevelLoad();
    EXPECT_LT(sinceRace, 0.2f);
    sm->OpenScene(SceneID::Home);
    Idle();
    // Opening Home lets the clock run on from the race's reading.
    EXPECT_GT(engine::Time::TimeSinceLevelLoad(), sinceRace);
}
