// The level drop-down: one option per level of the file, labelled from 0, showing level L as
// option L - 1; picking another level plays it.
#include <gtest/gtest.h>

#include "devtools_test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/ui_builder.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/level_select.h"

namespace
{
class LevelDropdown : public devtest::DevtoolsWorld
{
protected:
    void SetUp() override
    {
        DevtoolsWorld::SetUp();
        if (!devtools::kDeveloperBuild) GTEST_SKIP() << "the level drop-down is in developer builds only";
        // The drop-down lives on the race screen, as in the game.
        fillRace = [this](engine::World& world, engine::SceneObject& root) {
            engine::Canvas& canvas = engine::ui::CreateCanvas(world, "DebugCanvas");
            canvas.transform().SetParent(&root.transform(), false);
            engine::Dropdown& list = engine::ui::CreateDropdown(canvas.transform(), "Levels", {"stale"});
            auto& select = root.AddComponent<LevelSelect>();
            select.dropdown = &list;
            dropdown = &list;
        };
    }
    engine::Ref<engine::Dropdown> dropdown;
};
} // namespace

TEST_F(LevelDropdown, ListsTheLevelsFromZeroAndShowsTheCurrentOne)
{
    levelCount = 5;
    Player().SetLevel(3);
    OpenRace();
    ASSERT_TRUE(dropdown);
    std::vector<std::string> labels;
    for (const auto& o : dropdown->options) labels.push_back(o.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(dropdown->Value(), 2);
}

TEST_F(LevelDropdown, PickingAnotherLevelPlaysItAndTheSameOneDoesNothing)
{
    levelCount = 5;
    Player().SetLevel(3);
    OpenRace();
    dropdown->SetValue(4);
    EXPECT_EQ(Player().Level(), 5);
    Idle();
    EXPECT_EQ(loads["Gameplay"], 2);
    // The new race screen shows the level it plays.
    ASSERT_TRUE(dropdown);
    EXPECT_EQ(dropdown->Value(), 4);

    Player().SetLevel(1);
    dropdown->SetValue(0); // option 0 is level 1: no change, no reload
    Idle();
    EXPECT_EQ(Player().Level(), 1);
    EXPECT_EQ(loads["Gameplay"], 2);
}

TEST_F(LevelDropdown, ALevelPastTheListShowsTheLastWithoutMovingTheLevel)
{
    levelCount = 4;
    Player().SetLevel(9); // levels repeat in a cycle: level 9 is past the file's end
    OpenRace();
    EXPECT_EQ(dropdown->Value(), 3);
    Idle();
    EXPECT_EQ(Player().Level(), 9);
    EXPECT_EQ(loads["Gameplay"], 1);
}

TEST_F(LevelDropdown, WithoutLevelsTheListIsEmpty)
{
    levelCount = 0;
    OpenRace();
    EXPECT_TRUE(dropdown->options.empty());
    EXPECT_EQ(dropdown->Value(), -1);
}
