// The race controller's frame on the shipped race unit, with runners placed by hand: the
// standings and their text, the finish (only the player's runner, with the standing published
// in the frame before), parking far runners, and the jump tutorial.
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "game/race/top_bar.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
class RaceLoop : public RaceTest
{
protected:
    /// Four bots at the start, on a 3-obstacle level (finish line at 280); set up on level 4.
    Gameplay& FourBots()
    {
        std::vector<BotData> bots(4, BotData{"Miner", "Random", 0, 0});
        AssetManager::SetLevelList({WallLevel(3, bots)});
        Gameplay& gp = SetUpRace(4);
        for (const auto& ref : gp.Characters())
            if (ref->Enemy()) bots_.push_back(ref.Get());
        return gp;
    }
    void Frames(Gameplay& gp, int n)
    {
        for (int i = 0; i < n; ++i) gp.DoFrame();
    }
    std::vector<Character*> bots_;
};
} // namespace

TEST_F(RaceLoop, StandingTextFromFirstToFifth)
{
    Gameplay& gp = FourBots();
    ASSERT_EQ(bots_.size(), 4u);
    Character& player = *gp.Player();
    struct Case
    {
        int ahead;
        const char* text;
    };
    for (const Case c :
         {Case{0, "1st"}, Case{1, "2nd"}, Case{2, "3rd"}, Case{3, "4th"}, Case{4, "5th"}, Case{0, "1st"}}) {
        SCOPED_TRACE(c.text);
        MoveTo(player, 100);
        for (int i = 0; i < 4; ++i)
            MoveTo(*bots_[static_cast<std::size_t>(i)], i < c.ahead ? 120.f + 5.f * i : 60.f + i);
        Frames(gp, 5); // one pass of swaps a frame: a few frames to settle
        EXPECT_EQ(gp.PlayerPosition(), c.ahead + 1);
        EXPECT_EQ(gp.PlayerPositionString(), c.text);
        EXPECT_EQ(gp.positionText->text, c.text);
    }
}

TEST_F(RaceLoop, StandingTextIsSetOnlyWhenTheStandingChanges)
{
    Gameplay& gp = FourBots();
    Character& player = *gp.Player();
    for (Character* b : bots_) MoveTo(*b, 50);
    MoveTo(player, 100);
    Frames(gp, 5);
    ASSERT_EQ(gp.positionText->text, "1st");
    gp.positionText->text = "untouched";
    MoveTo(player, 110);
    Frames(gp, 3);
    EXPECT_EQ(gp.positionText->text, "untouched") << "same place: the text is left alone";
    MoveTo(*bots_[0], 150);
    Frames(gp, 3);
    EXPECT_EQ(gp.positionText->text, "2nd");
}

TEST_F(RaceLoop, EqualXKeepsTheListOrderAndTheEarlierOneCountsAsBehind)
{
    Gameplay& gp = FourBots();
    Character& player = *gp.Player();
    for (Character* b : bots_) MoveTo(*b, 20);
    // The player level with the bots, last in the list: all of them count as behind it.
    MoveTo(player, 20);
    Frames(gp, 3);
    EXPECT_EQ(gp.PlayerPosition(), 1);
    // Behind them, the player moves to the front of the list; level again, it stays there.
    MoveTo(player, 10);
    Frames(gp, 5);
    EXPECT_EQ(gp.CharacterLinkedList().front().Get(), &player);
    MoveTo(player, 20);
    Frames(gp, 3);
    EXPECT_EQ(gp.CharacterLinkedList().front().Get(), &player);
    EXPECT_EQ(gp.PlayerPosition(), 5);
}

TEST_F(RaceLoop, TheCrownGoesToTheLeaderWhenASwapMakesOne)
{
    Gameplay& gp = FourBots();
    TopBar* bar = gp.topBar.Get();
    ASSERT_TRUE(bar);
    MoveTo(*gp.Player(), 30);
    for (Character* b : bots_) MoveTo(*b, 10);
    Frames(gp, 5);
    MoveTo(*bots_[2], 90);
    Frames(gp, 5);
    const engine::RectLayout* crowned = bar->Dots()[static_cast<std::size_t>(bots_[2]->Index())].Get();
    ASSERT_TRUE(crowned);
    EXPECT_TRUE(crowned->transform().GetChild(0)->Object().ActiveSelf());
    for (Character* b : {bots_[0], bots_[1], bots_[3], gp.Player()})
        EXPECT_FALSE(bar->Dots()[static_cast<std::size_t>(b->Index())]->transform().GetChild(0)->Object().ActiveSelf());
}

TEST_F(RaceLoop, OnlyThePlayersRunnerEndsTheRaceWithThePlaceOfTheFrameBefore)
{
    Gameplay& gp = FourBots();
    gp.Play();
    const float finish = gp.FinishX();
    ASSERT_FLOAT_EQ(finish, 280);
    Character& player = *gp.Player();
    MoveTo(*bots_[0], finish + 5); // a bot over the line first
    for (std::size_t i = 1; i < 4; ++i) MoveTo(*bots_[i], 100);
    MoveTo(player, 200);
    Frames(gp, 5);
    EXPECT_TRUE(gp.IsPlaying()) << "a bot crossing does not end the race";
    ASSERT_EQ(gp.PlayerPosition(), 2);
    // In one frame the player passes the line and the leading bot.
    MoveTo(player, finish + 30);
    gp.DoFrame();
    EXPECT_TRUE(gp.IsWon());
    EXPECT_EQ(LevelEvents("level_4_finish_pos_"), std::vector<std::string>{"level_4_finish_pos_2"});
    EXPECT_EQ(gp.PlayerPosition(), 1) << "this frame's standings came after the win";
}

TEST_F(RaceLoop, ARunnerExactlyAHundredAheadOfTheCameraIsParked)
{
    Gameplay& gp = FourBots();
    gp.cameraController->transform().SetPosition({40, 7.5f, 0});
    ASSERT_FLOAT_EQ(gp.CameraX(), 40);
    MoveTo(*bots_[0], 140);
    MoveTo(*bots_[1], 139.9f);
    MoveTo(*bots_[2], 60);
    gp.DoFrame();
    EXPECT_TRUE(bots_[0]->IsSleep());
    EXPECT_FALSE(bots_[1]->IsSleep());
    EXPECT_FALSE(bots_[2]->IsSleep());
}

namespace
{
class JumpTutorial : public RaceTest
{
protected:
    void SetUp() override
    {
        // Bots of skill 2 make no random jumps, so none is in the air when the field freezes.
        LevelData l = WallLevel(4, {BotData{"Miner", "Random", 0, 2}, BotData{"Miner", "Random", -0.1f, 2}});
        l.obstacleList[0] = "WallHeight";
        AssetManager::SetLevelList({l});
        gp = &SetUpRace(1);
        ASSERT_TRUE(Gameplay::JumpTutorial());
        gp->Play();
        for (int i = 0; i < 600 && !gp->FreezeAll(); ++i) Step();
        ASSERT_TRUE(gp->FreezeAll());
        player = gp->Player();
    }
    std::vector<float> Xs() const
    {
        std::vector<float> xs;
        for (const auto& ref : gp->Characters()) xs.push_back(X(*ref));
        return xs;
    }
    static void ExpectSame(const std::vector<float>& a, const std::vector<float>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 0.01) << "runner " << i;
    }
    const engine::Vector2 at{540, 600};
    Gameplay* gp = nullptr;
    Character* player = nullptr;
};
} // namespace

TEST_F(JumpTutorial, FreezesTheFieldBeforeTheFirstObstacle)
{
    const Obstacle* first = Platform::FirstObstacle();
    ASSERT_TRUE(first);
    EXPECT_GT(X(*player), first->transform().Position().x - 15);
    EXPECT_TRUE(gp->holdGuide->ActiveSelf());
    EXPECT_FLOAT_EQ(player->Angle(), 20);
    const std::vector<float> xs = Xs();
    const int laid = gp->Platform()->NextObstacleIndex();
    Step(60);
    ExpectSame(Xs(), xs);
    EXPECT_EQ(gp->Platform()->NextObstacleIndex(), laid);
    for (const auto& ref : gp->Characters())
        EXPECT_TRUE(ref->NearHitList().empty()) << "no runner reacts to an obstacle";
}

TEST_F(JumpTutorial, AnEarlyReleaseKeepsTheAngleAndTheNextHoldGoesOnFromIt)
{
    const std::vector<float> xs = Xs();
    Input().Press(at);
    Step(12);
    EXPECT_FALSE(gp->holdGuide->ActiveSelf());
    EXPECT_NEAR(player->Angle(), 40, 0.01) << "100 degrees a second while held";
    Input().Release();
    Step(30);
    EXPECT_TRUE(gp->holdGuide->ActiveSelf());
    EXPECT_FALSE(gp->releaseGuide->ActiveSelf());
    EXPECT_NEAR(player->Angle(), 40, 0.01);
    EXPECT_TRUE(gp->FreezeAll());
    ExpectSame(Xs(), xs);

    Input().Press(at);
    int frames = 0;
    while (player->Angle() < 60 && frames < 30) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 12, 1) << "from 40 on, not from 20";
    Step();
    EXPECT_TRUE(gp->releaseGuide->ActiveSelf());
    Input().Release();
    Step();
    EXPECT_FALSE(Gameplay::JumpTutorial());
    EXPECT_FALSE(gp->FreezeAll());
    EXPECT_FALSE(gp->holdGuide->ActiveSelf());
    EXPECT_FALSE(gp->releaseGuide->ActiveSelf());
    EXPECT_EQ(player->GetState(), Character::State::Jumping);
    Step(30);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_GT(Xs()[i], xs[i] + 1) << "runner " << i << " runs again";
}

TEST_F(JumpTutorial, AnAimCutOffByAPauseIsNoLeapAndTheLessonAsksForThePressAgain)
{
    const std::vector<float> xs = Xs();
    engine::InputSystem& input = engine::InputSystem::Of(race->World());
    Input().Press(at);
    Step(30);
    ASSERT_TRUE(gp->releaseGuide->ActiveSelf()) << "held up to the angle of the lesson";
    // The game loses the player: the race's pause holds world input, the press is cancelled.
    race->World().SetFocus(false);
    input.HoldWorldInput(true);
    Step(30);
    EXPECT_TRUE(Gameplay::JumpTutorial()) << "no leap while the race stands";
    race->World().SetFocus(true);
    input.HoldWorldInput(false);
    Step(5);
    EXPECT_TRUE(Gameplay::JumpTutorial()) << "coming back is no leap";
    EXPECT_TRUE(gp->FreezeAll());
    EXPECT_NE(player->GetState(), Character::State::Jumping);
    EXPECT_TRUE(gp->holdGuide->ActiveSelf()) << "the lesson asks for the press again";
    EXPECT_FALSE(gp->releaseGuide->ActiveSelf());
    EXPECT_FLOAT_EQ(player->Angle(), 20);
    ExpectSame(Xs(), xs);

    Input().Press(at);
    Step(30);
    Input().Release();
    Step();
    EXPECT_FALSE(Gameplay::JumpTutorial());
    EXPECT_EQ(player->GetState(), Character::State::Jumping) << "the next press leaps";
}

TEST_F(JumpTutorial, TheHeldAimShowsThePreviewLineUntilTheLeap)
{
    engine::LineRenderer* line = player->lineRenderer.Get();
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->gameObject().ActiveInHierarchy()) << "no line before the hold";
    Input().Press(at);
    Step(12);
    EXPECT_TRUE(line->gameObject().ActiveInHierarchy());
    EXPECT_GE(line->PositionCount(), 8) << "the line of the angle reached";
    const float apex40 = line->GetPosition(line->PositionCount() / 2).y;
    Step(12);
    EXPECT_GT(line->GetPosition(line->PositionCount() / 2).y, apex40 + 1) << "it follows the rising angle";
    Input().Release();
    Step();
    EXPECT_FALSE(Gameplay::JumpTutorial());
    EXPECT_FALSE(line->gameObject().ActiveInHierarchy()) << "hidden at the leap";
}
