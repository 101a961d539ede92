// The autopilot's timed leap over an obstacle that moves (a gate, a spinner, a roller): the
// leap planner reads the obstacle's phase and finds the clearest leap; the autopilot's skill
// then misses it by some angle and some timing, drawn once per approach, and the press goes out
// in the frame the leap asks for. Lower skill blends the angle towards one drawn anywhere in the
// sweep and the take-off up to TimingError seconds early or late, as the static kinds blend
// theirs.
#include <algorithm>
#include <cmath>

#include "game/devtools/autopilot.h"
#include "game/devtools/leap_planner.h"
#include "game/race/character.h"
#include "game/race/game_const.h"
#include "game/race/gameplay.h"
#include "game/race/obstacle.h"

namespace
{
constexpr float kTimingError = 0.3f; ///< s: the widest take-off error (skill 0)
constexpr float kLookAhead = 50;     ///< units: the leap is planned from this far before the obstacle
constexpr int kReplanEvery = 15;     ///< frames between two plans of one approach
} // namespace

void Autopilot::TimedLeap(std::vector<engine::RawInputEvent>& out, Character& player, Obstacle& o, float lo, float hi)
{
    const Gameplay* gp = Gameplay::Instance();
    if (!gp) return;
    if (o.InstanceId() != planned_ || player.FailCount() != plannedFails_) {
        // A new approach: the errors of this try are drawn once.
        angleDraw_ = Uniform(lo, hi);
        timingDraw_ = Uniform(-kTimingError, kTimingError);
        planned_ = o.InstanceId();
        plannedFails_ = player.FailCount();
        plannedPoll_ = -1;
    }
    const float x = player.transform().Position().x;
    const float ox = o.transform().Position().x;
    if (ox - x > kLookAhead) return;

    // Plan again now and then (the phase may change: a bot sets a gate going, pushes a roller),
    // and always in the frames just before the press.
    if (plannedPoll_ < 0 || racePolls_ - plannedPoll_ >= kReplanEvery || pressPoll_ - racePolls_ <= 1) {
        const LeapPlanner::Leap best = planner_->Best(player, o, *gp);
        const float skill = settings_.skill;
        const float angle = std::clamp(best.angle + (1 - skill) * (angleDraw_ - best.angle), lo, hi);
        const int hold = std::min(LeapPlanner::HoldFor(lo, angle), LeapPlanner::HoldFor(lo, hi - 0.5f));
        const int late = static_cast<int>(std::lround((1 - skill) * timingDraw_ / kPlanFrame));
        target_ = LeapPlanner::AngleAfter(lo, hold);
        pressPoll_ = racePolls_ + best.pressIn + best.holdFrames + late - hold;
        plannedPoll_ = racePolls_;
    }
    if (racePolls_ < pressPoll_) return;
    handled_ = o.InstanceId();
    handledFails_ = player.FailCount();
    Down(out, PlayPoint(), Hold::Aim);
}
