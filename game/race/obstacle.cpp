/*
 * Times and rolls a runner's jump over an obstacle, and gives the empty default reactions that
 * derived kinds may override. BotFeedback turns distance and speed into a delay, settles success
 * or failure, and passes a JumpPlan to Schedule, which fires it later through a tween. PlanBotJump
 * makes a similar roll for a caller's own rate. Delayed calls hold Ref handles and test them on
 * firing, so a runner or obstacle gone by then is skipped.
 */
#include "game/race/obstacle.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/power_ups_item.h"

void Obstacle::Awake()
{
    // PutPowerUps has to come after this, or the box it showed would be hidden again.
    if (PowerUpsItem* box = powerUps.Get()) box->gameObject().SetActive(false);
}

void Obstacle::Init(int index) { index_ = index; }

void Obstacle::OnHit(Character&) {}

void Obstacle::NearHit(Character&) {}

float Obstacle::StartX() const { return transform().Position().x + offset.x; }

float Obstacle::RunnerSpeedForDelay(const Character& character)
{
    // A runner that has just got up stands still for a moment; timing its jump by speed 0
    // would put it off for ever, so it is timed by the speed it is recovering to.
    if (character.Speed() > 0) return character.Speed();
    return character.baseSpeed > 0 ? character.baseSpeed : static_cast<float>(GameConst::NormalSpeed);
}

Obstacle::JumpPlan Obstacle::PlanFailedJump(float delay, float lo)
{
    JumpPlan plan;
    // The integer Range leaves out its upper bound, so c1 is 0 or 1. A 1 means no jump, and then
    // neither c2 nor the jitter is drawn.
    const int c1 = engine::Random::Range(0, 2);
    if (c1 == 1) return plan;
    const int c2 = engine::Random::Range(0, 2);
    const float jitter = engine::Random::Range(-0.2f, 0.2f);
    plan.jump = true;
    // A planned delay of 1.0 fires somewhere between 0.8 and 1.2 seconds.
    plan.delay = delay + jitter;
    if (c2 == 1) {
        plan.lo = lo;
        plan.hi = GameConst::MaxAngle;
    } else {
        plan.lo = GameConst::MinAngle;
        plan.hi = lo;
    }
    return plan;
}

Obstacle::JumpPlan Obstacle::PlanBotJump(float successRate, float delay, float lo, float hi, bool* success)
{
    const bool ok = engine::Random::Value() <= successRate;
    if (success) *success = ok;
    if (ok) return JumpPlan{true, delay, lo, hi};
    return PlanFailedJump(delay, lo);
}

void Obstacle::Schedule(Character& character, const JumpPlan& plan)
{
    if (!plan.jump) return;
    engine::Ref<Character> runner(&character);
    // The bounds are copied because plan is only a reference and may be gone when the call fires.
    const float lo = plan.lo, hi = plan.hi;
    engine::Tweens::DelayedCall(plan.delay, [runner, lo, hi] {
        if (Character* c = runner.Get()) c->BotJump(engine::Random::Range(lo, hi));
    });
}

void Obstacle::BotFeedback(Character& character)
{
    const float x = character.transform().Position().x;
    float delay = (StartX() - x) / RunnerSpeedForDelay(character);
    bool success;
    if (character.Enemy()) {
        const ::BotInfo* info = character.BotInfo();
        const float rate = info ? info->successRate : ::BotInfo().successRate;
        success = engine::Random::Value() <= rate;
        susscess = success;
    } else {
        // A runner that is no enemy rolls nothing here: it takes the outcome last stored in
        // susscess, true at first or left by an enemy's roll. Under NitroBoost it succeeds, and
        // the delay is worked out again with BoostSpeed.
        const Gameplay* gp = Gameplay::Instance();
        if (gp && gp->PowerUps() == Gameplay::PowerUpsType::NitroBoost) {
            susscess = true;
            delay = (StartX() - x) / static_cast<float>(GameConst::BoostSpeed);
        }
        success = susscess;
    }
    Schedule(character, success ? JumpPlan{true, delay, minAngle, maxAngle} : PlanFailedJump(delay, minAngle));
}

void Obstacle::PutPowerUps()
{
    if (PowerUpsItem* box = powerUps.Get()) {
        box->gameObject().SetActive(true);
        box->RandomType();
    }
}

void Obstacle::HideAfter(float seconds)
{
    engine::Ref<engine::SceneObject> self(&gameObject());
    engine::Tweens::DelayedCall(seconds, [self] {
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);
    });
}

namespace
{
/// Every body on active objects of the tree, walked in place (laying track allocates nothing).
void SleepTree(engine::SceneObject& obj)
{
    // An inactive object ends the walk for its whole subtree.
    if (!obj.ActiveInHierarchy()) return;
    for (const auto& c : obj.Components())
        if (auto* body = dynamic_cast<engine::Rigidbody*>(c.get())) body->Sleep();
    for (engine::Transform* child : obj.transform().Children()) SleepTree(child->Object());
}
} // namespace

void Obstacle::SleepBodies() { SleepTree(gameObject()); }
