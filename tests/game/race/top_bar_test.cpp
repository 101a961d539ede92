// The progress bar of the shipped race unit: one marker per runner, colours, clamping, the
// player's fill, and the drawing order of the crown.
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "game/race/rider.h"
#include "game/race/top_bar.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
// Drives the progress bar of a race standing at the home screen, without running frames. SetUpWith
// builds the race and must come first, since it sets the bar that the helpers read. They find a
// runner's marker by its index, then look at the marker's children for crown and highlight and at
// its place among its siblings for the drawing order. The tests move markers and hand over the
// crown through the bar itself, so the runners stay at their starts.
class ProgressBar : public RaceTest
{
protected:
    Gameplay& SetUpWith(std::vector<BotData> bots)
    {
        AssetManager::SetLevelList({WallLevel(10, std::move(bots))});
        Gameplay& gp = SetUpRace(4);
        bar = gp.topBar.Get();
        EXPECT_TRUE(bar);
        return gp;
    }
    engine::RectLayout& Marker(const Character& c) { return *bar->Dots()[static_cast<std::size_t>(c.Index())].Get(); }
    // Child 0 of a marker is the crown; child 1 is the highlight.
    bool Crowned(const Character& c) { return Marker(c).transform().GetChild(0)->Object().ActiveSelf(); }
    // Later siblings are drawn over earlier ones, so a higher number means further in front.
    int Order(const Character& c) { return Marker(c).transform().SiblingIndex(); }
    TopBar* bar = nullptr;
};
} // namespace

TEST_F(ProgressBar, OneMarkerPerRunnerInItsRidersColourThePlayersWhiteAndHighlighted)
{
    Gameplay& gp = SetUpWith({BotData{"Miner", "Zebra", 0.1f, 0}, BotData{"Cowboy", "Ox", -0.1f, 0}});
    // Two bots and the player: the template marker is put to use, not left over as a fourth.
    ASSERT_EQ(bar->Dots().size(), 3u);
    EXPECT_EQ(bar->PlayerIndex(), gp.Player()->Index());
    for (const auto& ref : gp.Characters()) {
        const Character& c = *ref;
        engine::RectLayout& m = Marker(c);
        const engine::Color color = m.gameObject().GetComponent<engine::Image>()->color;
        // The player's marker is white whatever the rider's colour; a bot's repeats its rider's.
        const engine::Color want = c.Enemy() ? c.Rider()->Color() : engine::Color::White();
        EXPECT_NEAR(color.r, want.r, 1e-6);
        EXPECT_NEAR(color.g, want.g, 1e-6);
        EXPECT_EQ(m.transform().GetChild(1)->Object().ActiveSelf(), !c.Enemy()) << "the highlight is the player's";
    }
    EXPECT_EQ(&Marker(*gp.Player()), bar->dot.Get()) << "the template is the player's marker";
}

TEST_F(ProgressBar, MarkersStayOnTheBarAndThePlayersFillFollows)
{
    Gameplay& gp = SetUpWith({BotData{"Miner", "Zebra", 0, 0}});
    const float width = bar->BarWidth();
    // On a bar of no width the start, the end and a quarter would coincide, and the checks below
    // would prove nothing.
    ASSERT_GT(width, 100);
    const Character& bot = *gp.Characters().front();
    const Character& player = *gp.Player();
    // Progress is held between 0 and 1: -0.4 lands on the left end and 1.6 on the right.
    bar->SetPosition(bot.Index(), -0.4f);
    EXPECT_FLOAT_EQ(Marker(bot).AnchoredPosition().x, 0);
    bar->SetPosition(bot.Index(), 1.6f);
    EXPECT_FLOAT_EQ(Marker(bot).AnchoredPosition().x, width);
    // Kept from before the move, as the fill may change in width but not in height.
    const float fillHeight = bar->fill->Size().y;
    bar->SetPosition(player.Index(), 0.25f);
    EXPECT_NEAR(Marker(player).AnchoredPosition().x, 0.25f * width, 1e-3);
    EXPECT_NEAR(bar->fill->Size().x, 0.25f * width, 1e-3);
    EXPECT_FLOAT_EQ(bar->fill->Size().y, fillHeight);
    // If a bot moved the fill too, it would now be half the width, not a quarter.
    bar->SetPosition(bot.Index(), 0.5f);
    EXPECT_NEAR(bar->fill->Size().x, 0.25f * width, 1e-3) << "only the player moves the fill";
}

TEST_F(ProgressBar, ACrownedBotIsDrawnOverTheOtherBotsButUnderThePlayer)
{
    Gameplay& gp = SetUpWith(
        {BotData{"Miner", "Zebra", 0.1f, 0}, BotData{"Miner", "Ox", 0.05f, 0}, BotData{"Miner", "Sheep", -0.1f, 0}});
    const Character& first = *gp.Characters()[0];
    const Character& last = *gp.Characters()[2];
    const Character& player = *gp.Player();
    EXPECT_TRUE(Crowned(first)) << "furthest on at the start";
    // Given by hand to the bot furthest back. It must rise above both other bots, while the
    // player's marker stays in front.
    bar->SetCrown(last.Index());
    EXPECT_TRUE(Crowned(last));
    EXPECT_FALSE(Crowned(first));
    EXPECT_FALSE(Crowned(player));
    EXPECT_GT(Order(last), Order(first));
    EXPECT_GT(Order(last), Order(*gp.Characters()[1]));
    EXPECT_GT(Order(player), Order(last));
    bar->SetCrown(player.Index());
    EXPECT_TRUE(Crowned(player));
    EXPECT_FALSE(Crowned(last));
    EXPECT_GT(Order(player), Order(last));
}

TEST_F(ProgressBar, AtEqualXTheLaterRunnerGetsTheCrownSoThePlayerCanWearIt)
{
    // The bot has index 0 and the player 1, so on a tie the higher index wins; a rule that kept
    // the first leader would crown the bot.
    Gameplay& gp = SetUpWith({BotData{"Miner", "Zebra", 0, 0}}); // both at x = 5
    ASSERT_NEAR(X(*gp.Characters().front()), X(*gp.Player()), 1e-4);
    EXPECT_TRUE(Crowned(*gp.Player()));
    EXPECT_FALSE(Crowned(*gp.Characters().front()));
}
