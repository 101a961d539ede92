// The race under the UI: a press on a control over a running race belongs to the control,
// and the runner aims and leaps only on presses that no UI took. The back key asks whether to
// leave with the race standing still behind the question, and the race stands while the game
// has lost the player.
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_builder.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
class RaceUnderUi : public RaceTest
{
protected:
    void SetUp() override
    {
        // Bots of skill 2 make no random jumps; ten walls leave a long way to run.
        AssetManager::SetLevelList({WallLevel(10, {BotData{"Miner", "Random", 0, 2}})});
        gp = &SetUpRace(4);
        gp->Play();
        Step(30);
        player = gp->Player();
        ASSERT_TRUE(player);
        ASSERT_EQ(player->GetState(), Character::State::Running);
        // A strip with a button over the race, as the advert banner lies over it.
        engine::World& w = race->World();
        engine::Canvas& canvas = engine::ui::CreateCanvas(w, "Strip", 500);
        button = &engine::ui::CreateButton(canvas.transform(), "Button", "tap me");
        engine::ui::Layout(*button).Place({0.5f, 0.f}, {1080, 300}, {0, 150});
        button->onClick.AddListener([this] { ++clicks; });
    }
    /// Presses at a point, holds for a third of a second, lets go; then a frame for the leap.
    void PressHoldRelease(engine::Vector2 at)
    {
        Input().Press(at);
        Step(20);
        aimed = player->lineRenderer && player->lineRenderer->gameObject().ActiveInHierarchy();
        Input().Release();
        Step(2);
    }

    std::vector<float> Xs() const
    {
        std::vector<float> xs;
        for (const auto& ref : gp->Characters()) xs.push_back(X(*ref));
        return xs;
    }
    /// Every runner moved on by more than a unit.
    bool AllMovedOn(const std::vector<float>& from) const
    {
        const std::vector<float> now = Xs();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!(now[i] > from[i] + 1)) return false;
        return true;
    }
    std::string TopPopupName() const
    {
        const auto& popups = Ravo::SceneManager::Instance()->VisiblePopups();
        return popups.empty() || !popups.back() ? "none" : popups.back()->gameObject().Name();
    }
    engine::Vector2 CentreOfExitNode(const char* path) const
    {
        Ravo::SceneBase* exit = Ravo::SceneManager::Instance()->GetLoadedScene(Ravo::SceneID::Exit);
        engine::Transform* t = exit ? exit->transform().Find(path) : nullptr;
        const auto* layout = t ? t->Object().GetComponent<engine::RectLayout>() : nullptr;
        return layout ? layout->ScreenRect().Center() : engine::Vector2(-1, -1);
    }

    Gameplay* gp = nullptr;
    Character* player = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
    bool aimed = false;
};
} // namespace

TEST_F(RaceUnderUi, APressOnAControlIsTheControlsAndTheRunnerRunsOn)
{
    PressHoldRelease({540, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(aimed) << "no preview line for a press on the UI";
    EXPECT_EQ(player->GetState(), Character::State::Running) << "no leap either";

    PressHoldRelease({540, 1200});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(aimed);
    EXPECT_EQ(player->GetState(), Character::State::Jumping) << "a press on the game is the runner's";
}

TEST_F(RaceUnderUi, TheBackKeyStandsTheRaceStillUnderTheExitQuestionUntilItIsClosed)
{
    Input().TapKey(engine::KeyCode::Escape);
    Step(40);
    ASSERT_EQ(TopPopupName(), "Exit");
    EXPECT_TRUE(gp->IsPlaying()) << "the race is not left, it waits";
    const std::vector<float> xs = Xs();
    Step(180);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(Xs()[i], xs[i]) << "runner " << i;
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);

    // The back key again closes the question; the race goes on.
    Input().TapKey(engine::KeyCode::Escape);
    Step(40);
    EXPECT_EQ(TopPopupName(), "none");
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_TRUE(AllMovedOn(xs));

    // Asked again and answered with "PLAY ON": the tap on the answer is not a leap.
    Input().TapKey(engine::KeyCode::Escape);
    Step(40);
    ASSERT_EQ(TopPopupName(), "Exit");
    const std::vector<float> before = Xs();
    PressHoldRelease(CentreOfExitNode("Panel/BackButton"));
    Step(40);
    EXPECT_EQ(TopPopupName(), "none");
    EXPECT_FALSE(aimed);
    EXPECT_EQ(player->GetState(), Character::State::Running);
    EXPECT_TRUE(AllMovedOn(before));
}

TEST_F(RaceUnderUi, TheRaceStandsWhileTheGameHasLostThePlayerAndGoesOnWhenBack)
{
    engine::World& w = race->World();
    const float started = gp->StartRaceTime();
    w.SetFocus(false);
    Step(2);
    const std::vector<float> xs = Xs();
    Step(120);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(Xs()[i], xs[i]) << "runner " << i;
    EXPECT_EQ(TopPopupName(), "none") << "nothing asked: it waits for the player's return";
    w.SetFocus(true);
    Step(30);
    EXPECT_TRUE(AllMovedOn(xs));
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_NEAR(gp->StartRaceTime() - started, 122.f / 60, 0.05) << "the race's time leaves the pause out";
}

TEST_F(RaceUnderUi, AnAimCutOffByAPauseEndsWithoutALeapAndTheNextPressAimsAnew)
{
    engine::World& w = race->World();
    const auto lineShown = [&] { return player->lineRenderer->gameObject().ActiveInHierarchy(); };
    struct Case
    {
        const char* name;
        bool focus;       ///< the focus is lost (else the back key asks whether to leave)
        bool keepHolding; ///< the finger stays down through the pause and after it
    };
    for (const Case& c : {Case{"focus lost, the press cancelled with it", true, false},
                          Case{"focus lost, the button still held on return", true, true},
                          Case{"the exit question, the finger lifted meanwhile", false, false},
                          Case{"the exit question, the finger still down", false, true}}) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 600 && player->GetState() != Character::State::Running; ++i) Step(1);
        ASSERT_EQ(player->GetState(), Character::State::Running);
        // Clear road ahead for the case: just past the wall in front when it is near.
        for (const auto& o : gp->Platform()->AllObstacles()) {
            const float wx = o.Get() ? o->transform().Position().x : -1e9f;
            if (wx <= X(*player)) continue;
            if (wx - X(*player) < 60) MoveTo(*player, wx + 12);
            break;
        }
        Step(2);
        Input().Press({540, 1200});
        Step(10);
        ASSERT_TRUE(lineShown()) << "aiming";
        if (c.focus) {
            w.SetFocus(false);
            Step(60);
            EXPECT_EQ(player->GetState(), Character::State::Running) << "no leap while the race stands";
            if (!c.keepHolding) Input().Release();
            Step(2);
            w.SetFocus(true);
        } else {
            Input().TapKey(engine::KeyCode::Escape);
            Step(40);
            ASSERT_EQ(TopPopupName(), "Exit");
            if (!c.keepHolding) Input().Release();
            Step(20);
            EXPECT_EQ(player->GetState(), Character::State::Running) << "no leap under the question";
            Input().TapKey(engine::KeyCode::Escape);
        }
        Step(40);
        ASSERT_EQ(TopPopupName(), "none");
        ASSERT_EQ(engine::Time::TimeScale(), 1.f) << "the race goes on";
        EXPECT_EQ(player->GetState(), Character::State::Running) << "coming back is no leap";
        EXPECT_FALSE(lineShown()) << "the aim has ended";
        if (c.keepHolding) {
            Input().Release();
            Step(2);
            EXPECT_EQ(player->GetState(), Character::State::Running) << "lifting the old press is no leap";
        }
        // The next press aims from the bottom of the sweep and leaps.
        Input().Press({540, 1200});
        Step(1);
        EXPECT_TRUE(lineShown());
        EXPECT_LT(player->Angle(), 25.f) << "the new aim starts at the bottom of the sweep";
        Step(9);
        Input().Release();
        Step(2);
        EXPECT_EQ(player->GetState(), Character::State::Jumping) << "the next press leaps";
        Step(150);
    }
}
