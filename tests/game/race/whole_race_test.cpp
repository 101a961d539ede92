// Whole races on the shipped race unit and level file: the autopilot taps the home screen and
// plays through the real pointer; the analytics events of the race, the save written by the
// profile, the interstitial gate.
#include <cstdlib>

#include "engine/core/world.h"
#include "game/content/asset_manager.h"
#include "game/data/profile.h"
#include "game/services/ads.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
class WholeRace : public RaceTest
{};
} // namespace

// Level 7 of the level file has 12 obstacles, a hole fourth (index 3) and a wall sixth (5).
// The autopilot runs into both once and jumps everything else well; the first seed whose race
// the player finishes second after just those two is the example race (a nitro boost that runs
// out a stride before a wall can cost a third).
TEST_F(WholeRace, LevelSevenFinishedSecondAfterFailingAtAHoleAndAWall)
{
    HeadlessRaceResult r;
    int races = 0;
    const std::vector<int> planned = {3, 5};
    for (uint64_t seed = 1; seed <= 40 && !(r.place == 2 && r.failList == planned); ++seed, ++races) {
        game->designEvents.clear();
        HeadlessRaceOptions o;
        o.level = 7;
        o.seed = seed;
        o.skill = 1;
        o.missIndices = {3, 5};
        r = NewRace(o).Run();
        ASSERT_TRUE(r.finished) << "seed " << seed;
    }
    ASSERT_EQ(r.place, 2) << "no seed in 1..40 finished second after the two planned misses";
    ASSERT_EQ(r.failList, planned);
    ASSERT_EQ(r.obstaclesLaid, 12);

    const std::vector<std::string> events = LevelEvents("level_");
    std::vector<std::string> expected = {"level_7_home",          "level_7_start",          "level_7_finish_pos_2",  "",
                                         "level_7_finish_fail_2", "level_7_pattern_3_fail", "level_7_pattern_5_fail"};
    for (int j = 0; j < 12; ++j)
        if (j != 5) expected.push_back("level_7_pattern_" + std::to_string(j) + "_done");
    expected.push_back("level_7_finish");
    expected.push_back("level_7_complete");
    ASSERT_EQ(events.size(), expected.size());
    const std::string timePrefix = "level_7_finish_time_";
    ASSERT_EQ(events[3].rfind(timePrefix, 0), 0u) << events[3];
    EXPECT_NEAR(std::atof(events[3].c_str() + timePrefix.size()), r.finishTime, 0.01);
    expected[3] = events[3];
    EXPECT_EQ(events, expected);

    // The profile wrote its save: a fresh profile reads level 8, and every race was counted.
    race.reset();
    ResetAllSingletonsForTests();
    engine::World fresh;
    ASSERT_TRUE(Profile::Instance());
    EXPECT_EQ(Profile::Instance()->Level(), 8);
    EXPECT_EQ(Profile::Instance()->PlayCount(), races);
}

// Bots that start behind and almost never fail catch up with a player who never fails, but
// the catch-up speed does not carry them away ahead: the player wins most of these races.
TEST_F(WholeRace, BotsThatCatchUpDoNotRunAwayFromAFlawlessPlayer)
{
    AssetManager::SetLevelList({WallLevel(10, std::vector<BotData>(4, BotData{"Random", "Random", -0.1f, 4}))});
    int wins = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        HeadlessRaceOptions o;
        o.level = 1;
        o.seed = seed;
        o.skill = 1;
        o.finishSequence = false;
        const HeadlessRaceResult r = NewRace(o).Run();
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.fails, 0) << "the autopilot clears every wall at skill 1";
        wins += r.place == 1 ? 1 : 0;
        const Gameplay* gp = Gameplay::Instance();
        ASSERT_TRUE(gp && gp->Player());
        for (const auto& ref : gp->Characters())
            EXPECT_LT(X(*ref) - X(*gp->Player()), GameConst::NearPlayerDistance) << "a bot far ahead at the finish";
    }
    EXPECT_GE(wins, 6);
}

TEST_F(WholeRace, TheCompleteEventComesAboutASecondAfterTheFinish)
{
    HeadlessRaceOptions o;
    o.level = 4;
    o.seed = 3;
    o.finishSequence = false;
    HeadlessRace& r = NewRace(o);
    const HeadlessRaceResult result = r.Run();
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(LevelEvents("level_4_finish").size(), 4u) << "pos, time, fail and finish at the line";
    EXPECT_TRUE(LevelEvents("level_4_complete").empty());
    int frames = 0;
    while (LevelEvents("level_4_complete").empty() && frames < 180) {
        r.Step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 1.0, 1.5 / 60) << "0.5 s to the podium, 0.5 s more to the camera";
    EXPECT_EQ(Profile::Instance()->Level(), 5);
}

TEST_F(WholeRace, InterstitialsAreHeldBackFromTheStartTapToTheFinish)
{
    Gameplay& gp = SetUpRace(4);
    Ads* ads = Ads::Instance();
    ASSERT_TRUE(ads);
    EXPECT_TRUE(ads->InterstitialAllowed());
    gp.Play();
    EXPECT_FALSE(ads->InterstitialAllowed());
    Step(30);
    EXPECT_FALSE(ads->InterstitialAllowed());
    gp.Win();
    EXPECT_TRUE(ads->InterstitialAllowed());
    gp.Win();
    EXPECT_EQ(LevelEvents("level_4_finish_pos_").size(), 1u) << "the win state is entered once";
}

TEST_F(WholeRace, ReplayReloadsTheRaceSceneWithAFreshController)
{
    Gameplay& first = SetUpRace(4);
    const engine::Ref<Gameplay> old(&first);
    first.Replay();
    EXPECT_EQ(LevelEvents("level_4_replay").size(), 1u);
    for (int i = 0; i < 120 && old; ++i) Step();
    EXPECT_FALSE(old) << "the old race scene is gone";
    for (int i = 0; i < 120 && !(Gameplay::Instance() && Gameplay::Instance()->LevelData()); ++i) Step();
    Gameplay* again = Gameplay::Instance();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->IsPlaying());
    EXPECT_EQ(LevelEvents("level_4_home").size(), 2u) << "the new scene starts in the init state";
}
