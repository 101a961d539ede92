// The race under the UI: a press on a control over a running race belongs to the control,
// and the runner aims and leaps only on presses that no UI took.
#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_builder.h"
#include "game/race2/race2_support.h"

using namespace race2;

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
