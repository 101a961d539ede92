/*
 * Runs computer-controlled runners on flat ground and checks how they pick a target speed from
 * their distance to the player, when they jump by themselves and how they react to input and to
 * the finish. The tests fix a bot's habits through BotInfo, then either ask for a single decision
 * with DoFrame or step the whole world frame by frame. Two speeds must be kept apart: baseSpeed is
 * the target the bot chooses, while Speed() is what it really runs at, and the two can differ for
 * a while.
 */
#include <gtest/gtest.h>

#include "race_test_world.h"

using namespace racetest;

namespace
{
struct BotFixture : ::testing::Test
{
    RaceWorld rw;
    Character* player = nullptr;
    void SetUp() override
    {
        // The ground begins far behind zero because some bots start behind the player, as far back
        // as -60.
        rw.Ground(-300, 5000);
        player = &rw.Runner(false, 0);
    }
};
} // namespace

TEST_F(BotFixture, RubberBandingByDistanceToThePlayer)
{
    Character& bot = rw.Runner(true, 0, 6);
    bot.SetBotInfo(BotInfo(0, 0));
    rw.loop->running = false; // runners stay idle; only the decisions run
    // The limits are exclusive: a gap of 30.01 gives 26 but exactly 30 gives 23. The table pairs
    // values just on either side of a limit to pin this down, both behind and ahead of the player.
    const struct
    {
        float gap; ///< player x - bot x
        float expected;
    } cases[] = {{40, 26}, {30.01f, 26}, {30, 23},      {20, 23},  {15.01f, 23},  {15, 20},
                 {0, 20},  {-15, 20},    {-15.01f, 17}, {-30, 17}, {-30.01f, 14}, {-45, 14}};
    for (auto c : cases) {
        // Reset for each case, since a small gap can leave the old target standing and a value
        // from the case before would then show up as a wrong result.
        bot.baseSpeed = 20;
        player->transform().SetPosition({100 + c.gap, Character::groundY, 0});
        bot.transform().SetPosition({100, Character::groundY, 6});
        bot.DoFrame();
        EXPECT_EQ(bot.baseSpeed, c.expected) << "gap " << c.gap;
    }
    // Within 15 the last target holds.
    bot.baseSpeed = 26;
    player->transform().SetPosition({105, Character::groundY, 0});
    bot.DoFrame();
    EXPECT_EQ(bot.baseSpeed, 26.f);
}

TEST_F(BotFixture, ALoweredTargetWaitsForTheNextGetUp)
{
    // Starting 40 ahead of the player at 0 makes the gap -40, past the -30 limit, so the target
    // drops to 14 while the bot still runs at 20.
    Character& bot = rw.Runner(true, 40, 6);
    bot.SetBotInfo(BotInfo(0, 0));
    rw.Step(2);
    player->StartRacing();
    bot.StartRacing();
    rw.Step(30);
    EXPECT_EQ(bot.baseSpeed, 14.f);
    EXPECT_NEAR(bot.Speed(), 20.f, 0.01f) << "speed is never lowered toward a lower target";
    bot.Fall(nullptr);
    ASSERT_TRUE(rw.StepUntil([&] { return bot.GetState() == Character::State::Running; }, 200));
    // Time to get back up to speed. The check below asks for less than 20 and not for exactly 14,
    // because the player closes in while the bot is down and the target may have risen to 17.
    rw.Step(70);
    // After getting up it recovers only to its (now lower) target.
    EXPECT_LT(bot.baseSpeed, 20.f);
    EXPECT_NEAR(bot.Speed(), bot.baseSpeed, 0.01f);
}

TEST_F(BotFixture, TheCatchUpEndsOnceTheBotIsLevelWithThePlayer)
{
    // A bot far behind closes the gap at the catch-up speed, but never runs away with it: once
    // level it runs at the normal speed, so a player who never fails is not overtaken for good.
    Character& bot = rw.Runner(true, -60, 6);
    bot.SetBotInfo(BotInfo(0, 0));
    rw.Step(2);
    player->StartRacing();
    bot.StartRacing();
    rw.Step(90);
    EXPECT_NEAR(bot.Speed(), 26.f, 0.01f) << "far behind: the catch-up speed";
    const auto gap = [&] { return bot.transform().Position().x - player->transform().Position().x; };
    // From 60 behind, a bot at 26 gains 6 units a second on a player at 20, or 3 once its target
    // is 23, so it needs about 15 seconds at most.
    ASSERT_TRUE(rw.StepUntil([&] { return gap() >= 0; }, 60 * 20));
    float most = gap();
    for (int i = 0; i < 60 * 10; ++i) {
        rw.Step(1);
        most = std::max(most, gap());
        // Checked in every frame, so that even a short burst above normal speed after drawing
        // level fails the test.
        ASSERT_LE(bot.Speed(), static_cast<float>(GameConst::NormalSpeed)) << "frame " << i;
    }
    EXPECT_LT(most, 1.f) << "level with the player, not away ahead";
}

TEST_F(BotFixture, RandomJumpsInViewAtMostOncePerSecond)
{
    Character& bot = rw.Runner(true, 0, 6);
    bot.SetBotInfo(BotInfo(1, 0)); // jumps at every decision
    rw.Step(2);
    player->StartRacing();
    bot.StartRacing();
    std::vector<float> starts;
    Character::State last = bot.GetState();
    for (int i = 0; i < 60 * 12; ++i) {
        rw.Step(1);
        // Looks for the change into Jumping, so one long jump counts as one start and not once per
        // frame.
        if (bot.GetState() == Character::State::Jumping && last != Character::State::Jumping)
            starts.push_back(engine::Time::TimeSinceLevelLoad());
        last = bot.GetState();
    }
    // Without enough starts the spacing loop below would have nothing to compare and would pass on
    // an empty list.
    ASSERT_GE(starts.size(), 4u);
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 1.f - 1e-4f);
}

TEST_F(BotFixture, NoRandomJumpsWellBehindTheCameraOrAtRateZero)
{
    Character& behind = rw.Runner(true, -30, 6);
    behind.SetBotInfo(BotInfo(1, 0));
    Character& steady = rw.Runner(true, 0, -6);
    steady.SetBotInfo(BotInfo(0, 0));
    rw.Step(2);
    for (auto& r : rw.loop->runners) r->StartRacing();
    // Keep the bot behind more than 8 from the camera (it also runs faster to catch up).
    for (int i = 0; i < 60 * 5; ++i) {
        const float px = player->transform().Position().x;
        // Puts the bot back before the step, so each decision is made from at least about 9 units
        // behind.
        if (behind.transform().Position().x > px - 9) behind.transform().SetPosition({px - 30, Character::groundY, 6});
        rw.Step(1);
        ASSERT_NE(behind.GetState(), Character::State::Jumping);
        ASSERT_NE(steady.GetState(), Character::State::Jumping);
    }
    // A gap of 30 gives 23, and once the bot is within 15 the last target holds, so 23 is still
    // there at the end.
    EXPECT_EQ(behind.baseSpeed, 23.f) << "rubber banding still runs";
}

TEST_F(BotFixture, ABotAnimatesByItsOwnAngleAndIgnoresJumpsWhenFinished)
{
    Character& bot = rw.Runner(true, 0, 6);
    bot.SetBotInfo(BotInfo(0, 0));
    rw.Step(2);
    bot.StartRacing();
    EXPECT_EQ(bot.Angle(), 5.f);
    // The press is not aimed at the bot, yet one frame later its angle has gone from 5 to 20.
    rw.Input().Press({10, 10});
    rw.Step(1);
    EXPECT_EQ(bot.Angle(), 20.f) << "a press resets every runner's angle";
    bot.Finish();
    // A jump asked for after the finish must leave the state alone, or a finished bot would take
    // off again.
    bot.BotJump(45);
    EXPECT_EQ(bot.GetState(), Character::State::Finish);
}
