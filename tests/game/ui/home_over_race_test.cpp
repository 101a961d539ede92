// The home screen over the race it starts: its level pill names the race behind it, also when
// another race is loaded under it, and the race's own level and place wait for the start.
#include "engine/ui/text.h"
#include "game/data/profile.h"
#include "game/devtools/ravo_debug.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;
using Ravo::SceneID;

namespace
{
class HomeOverRace : public RaceTest
{
protected:
    Ravo::UIHome* Home() const
    {
        auto* home = dynamic_cast<Ravo::UIHome*>(Ravo::SceneManager::Instance()->GetLoadedScene(SceneID::Home));
        return home && home->gameObject().ActiveInHierarchy() ? home : nullptr;
    }
    std::string Pill() const
    {
        const Ravo::UIHome* home = Home();
        return home && home->levelText ? home->levelText->text : "(no home screen)";
    }
    /// Steps until a race other than `old` is set up and the screens are still. The new race
    /// may be made where the old one was in memory: it is new once the old one has gone.
    Gameplay* NextRace(const Gameplay* old)
    {
        bool oldGone = false;
        for (int i = 0; i < 600; ++i) {
            Step();
            Gameplay* gp = Gameplay::Instance();
            oldGone |= gp != old;
            if (gp && oldGone && gp->LevelData() && Ravo::SceneManager::Instance()->Idle()) return gp;
        }
        return nullptr;
    }
    static bool Shown(const engine::Ref<engine::Text>& t) { return t && t->gameObject().ActiveInHierarchy(); }
};
} // namespace

TEST_F(HomeOverRace, ThePillNamesTheRaceBehindEvenWhenAnotherIsLoadedUnderIt)
{
    AssetManager::SetLevelList(std::vector<LevelData>(12, WallLevel(3, {BotData{}})));
    Gameplay* gp = &SetUpRace(4);
    Step(60);
    ASSERT_EQ(Pill(), "LEVEL 4");

    // The debug panel's "Next" and its level list reload the race under the home screen.
    struct Step
    {
        std::function<void()> press;
        std::string pill, hud;
    };
    for (const Step& s : {Step{[] { Ravo::RavoDebug::Restart(1); }, "LEVEL 5", "5"},
                          Step{[] { Ravo::RavoDebug::PlayLevel(9); }, "LEVEL 9", "9"},
                          Step{[] { Ravo::RavoDebug::Restart(-1); }, "LEVEL 8", "8"}}) {
        SCOPED_TRACE(s.pill);
        s.press();
        gp = NextRace(gp);
        ASSERT_TRUE(gp);
        race->Step(2);
        EXPECT_EQ(Pill(), s.pill);
        EXPECT_EQ(gp->levelText->text, s.hud) << "the race behind is that level";
    }
}

TEST_F(HomeOverRace, TheRacesLevelAndPlaceShowOnlyOnceTheRaceRuns)
{
    AssetManager::SetLevelList({WallLevel(4, {BotData{"Miner", "Random", 0.1f, 2}, BotData{"Miner", "Random", 0, 2}})});
    Gameplay& gp = SetUpRace(4);
    Step(60);
    ASSERT_TRUE(Home());
    EXPECT_FALSE(Shown(gp.positionText)) << "no place before the start";
    EXPECT_FALSE(Shown(gp.levelText)) << "the level once, on the home screen's pill";

    Input().Tap({540, 700}); // the start tap, on the game
    Step(30);
    ASSERT_TRUE(gp.IsPlaying());
    EXPECT_TRUE(Shown(gp.positionText));
    EXPECT_TRUE(Shown(gp.levelText));
    EXPECT_EQ(gp.positionText->text, gp.PlayerPositionString());
}
