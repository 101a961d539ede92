#include "game/devtools/autopilot.h"

#include <algorithm>

#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_layout.h"
#include "game/devtools/leap_planner.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/group_obstacle.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "game/services/ads_overlay.h"
#include "game/services/house_ads.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"

using Ravo::SceneID;
using Ravo::SceneManager;

namespace
{
constexpr int64_t kFinger = 0;
constexpr float kTutorialAngle = 60; ///< degrees the tutorial waits for

/// The first obstacle ahead of x that still stands on the track. One that is gone (a blade a
/// nitro runner knocked loose and carried on, then hidden) is nothing to leap: a leap over its
/// empty spot can land right before the hole that follows and leave no time to clear it.
Obstacle* StandingAhead(const Platform& track, float x)
{
    for (const engine::Ref<Obstacle>& ref : track.Obstacles())
        if (Obstacle* o = ref.Get(); o && o->gameObject().ActiveInHierarchy() && o->transform().Position().x > x)
            return o;
    return nullptr;
}
} // namespace

Autopilot::Autopilot(Settings settings)
    : settings_(std::move(settings)), rng_(settings_.seed), planner_(std::make_unique<LeapPlanner>())
{
    settings_.skill = std::clamp(settings_.skill, 0.f, 1.f);
    missed_.reserve(settings_.missIndices.size()); // a miss during the race allocates nothing
}

Autopilot::~Autopilot() = default;

float Autopilot::Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

engine::Vector2 Autopilot::PlayPoint() { return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.3f}; }

void Autopilot::Down(std::vector<engine::RawInputEvent>& out, engine::Vector2 at, Hold hold)
{
    at_ = at;
    hold_ = hold;
    out.push_back(engine::RawInputEvent::Pointer(engine::RawInputEvent::Kind::PointerDown, kFinger, at));
}

void Autopilot::Up(std::vector<engine::RawInputEvent>& out)
{
    out.push_back(engine::RawInputEvent::Pointer(engine::RawInputEvent::Kind::PointerUp, kFinger, at_));
    hold_ = Hold::None;
}

bool Autopilot::ScreenWaited(int64_t screenId, double now, float delay)
{
    if (screen_ != screenId) {
        screen_ = screenId;
        screenSince_ = now;
    }
    return now - screenSince_ >= delay;
}

void Autopilot::Poll(const engine::InputFrame& frame, std::vector<engine::RawInputEvent>& out)
{
    if (hold_ == Hold::Tap) {
        Up(out);
        return;
    }
    Gameplay* gp = Gameplay::Instance();
    if (gp && gp->IsPlaying() && !Covered()) {
        screen_ = 0;
        Race(out);
        return;
    }
    if (hold_ != Hold::None) { // the race ended (or a dialog opened) under the finger
        Up(out);
        return;
    }
    Screens(frame, out);
}

void Autopilot::Race(std::vector<engine::RawInputEvent>& out)
{
    Gameplay* gp = Gameplay::Instance();
    Character* player = gp->Player();
    ::Platform* track = gp->Platform();
    if (!player || !track) return;
    ++racePolls_;

    // The tutorial freezes the field and wants a hold up to its angle, then a release.
    if (gp->FreezeAll()) {
        if (hold_ == Hold::None) {
            Down(out, PlayPoint(), Hold::Lesson);
        } else if (player->Angle() >= kTutorialAngle) {
            Up(out);
            ++jumps_;
        }
        return;
    }
    if (hold_ == Hold::Lesson) {
        Up(out);
        return;
    }
    if (hold_ == Hold::Aim) {
        const float step = GameConst::LineSpeed * kPlanFrame;
        if (player->GetState() != Character::State::Running || player->Angle() >= target_ - step / 2) {
            Up(out);
            ++jumps_;
        }
        return;
    }
    if (player->GetState() != Character::State::Running || player->IsNitroBoost() || Gameplay::JumpTutorial()) return;

    const float x = player->transform().Position().x;
    Obstacle* o = StandingAhead(*track, x);
    if (auto* group = dynamic_cast<GroupObstacle*>(o)) o = group->Member(player->lane);
    if (!o) return;
    // An obstacle already handled is tried again after a failure (a hole puts the runner back).
    if (o->InstanceId() == handled_ && player->FailCount() <= handledFails_) return;

    if (std::find(settings_.missIndices.begin(), settings_.missIndices.end(), o->Index()) !=
            settings_.missIndices.end() &&
        std::find(missed_.begin(), missed_.end(), o->Index()) == missed_.end()) {
        missed_.push_back(o->Index());
        handled_ = o->InstanceId();
        handledFails_ = player->FailCount();
        return;
    }

    const bool high = gp->PowerUps() == Gameplay::PowerUpsType::HighJump;
    const float lo = high ? gp->MinJetpackAngle() : GameConst::MinAngle;
    const float hi = high ? gp->MaxJetpackAngle() : GameConst::MaxAngle;
    if (!high && LeapPlanner::Reads(*o)) {
        TimedLeap(out, *player, *o, lo, hi);
        return;
    }
    if (o->InstanceId() != planned_ || player->FailCount() != plannedFails_) {
        // A new approach: choose the angle and the timing error once.
        const float skill = settings_.skill;
        const float middle = std::clamp((o->MinAngle() + o->MaxAngle()) / 2, lo, hi);
        target_ = std::clamp(middle + (1 - skill) * (Uniform(lo, hi) - middle), lo, hi);
        slack_ = (1 - skill) * Uniform(-6.f, 6.f);
        planned_ = o->InstanceId();
        plannedFails_ = player->FailCount();
    }
    const float sweep = (target_ - lo) / GameConst::LineSpeed; // seconds from the press to the release
    const float speed = std::max(player->Speed(), 1.f);
    const float pressAt = o->StartX() + slack_ - speed * (sweep + kPlanFrame);
    if (x < pressAt) return;
    // Late (a nitro boost or a fall kept the finger off until now): the sweep that best clears the
    // obstacle from here, missed by the skill's share of the angle drawn for this approach.
    if (x - pressAt > 2 * speed * kPlanFrame && !high) {
        const LeapPlanner::Leap now = planner_->BestPressedNow(*player, *o, *gp);
        if (now.found) target_ = std::clamp(now.angle + (1 - settings_.skill) * (target_ - now.angle), lo, hi);
    }
    handled_ = o->InstanceId();
    handledFails_ = player->FailCount();
    Down(out, PlayPoint(), Hold::Aim);
}
