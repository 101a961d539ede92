// The game state machine: a change runs the old state's Exit, then the new one's Enter, and a
// change to the current state does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/race/game_states.h"

namespace
{
struct Recorder : GameState
{
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Enter() override { log_.push_back(name_ + ".Enter"); }
    void Exit() override { log_.push_back(name_ + ".Exit"); }
    void Execute() override { log_.push_back(name_ + ".Execute"); }
    std::vector<std::string>& log_;
    std::string name_;
};
} // namespace

TEST(GameStateManager, ExitsTheOldStateBeforeEnteringTheNewOneAndIgnoresTheCurrentOne)
{
    std::vector<std::string> log;
    Recorder a(log, "a"), b(log, "b");
    GameStateManager m;
    EXPECT_EQ(m.CurrentState(), nullptr);
    m.ChangeState(&a);
    m.ChangeState(&a);
    m.ChangeState(&b);
    m.ChangeState(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Enter", "a.Exit", "b.Enter", "b.Exit"}));
    EXPECT_EQ(m.CurrentState(), nullptr);
}
