#pragma once
// What meets a runner on the track. Each obstacle template's root carries one kind; the race
// tells it when a runner first comes near (NearHit), when a bot (or the boosted player before
// a hole) should get a jump scheduled over it (BotFeedback), and when a runner touches its
// hit volume (OnHit).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class Character;
class PowerUpsItem;

class Obstacle : public engine::Component
{
public:
    /// What a success roll asks for: no jump, or a jump after delay seconds at an angle drawn
    /// (when it fires) uniformly from [lo, hi].
    struct JumpPlan
    {
        bool jump = false;
        float delay = 0;
        float lo = 0, hi = 0;
    };

    /// Set up right after the track lays the obstacle; index is its place in the level's list.
    virtual void Init(int index);
    /// A runner touched the hit volume.
    virtual void OnHit(Character& character);
    /// A runner came within sight of the obstacle (once per runner).
    virtual void NearHit(Character& character);
    /// Schedules the runner's jump over the obstacle, good or bad by its skill.
    virtual void BotFeedback(Character& character);
    /// Shows the box this obstacle carries and draws its kind.
    void PutPowerUps();

    float MinAngle() const { return minAngle; }
    float MaxAngle() const { return maxAngle; }
    /// World x at which a scheduled jump should leave the ground.
    float StartX() const;
    bool Instruction() const { return instruction; }
    int Index() const { return index_; }
    void SetIndex(int i) { index_ = i; }
    /// Still reacts to a hit (the once-only kinds clear it at their first hit).
    bool Visible() const { return visible; }

    /// The failure branch: c1 (no jump), c2 (steep or low), jitter; draws in that order.
    static JumpPlan PlanFailedJump(float delay, float minAngle);
    /// A whole roll for a bot of this success rate: u, then the failure draws if it fails.
    static JumpPlan PlanBotJump(float successRate, float delay, float minAngle, float maxAngle,
                                bool* success = nullptr);
    /// Calls the runner's BotJump after plan.delay seconds of real time.
    static void Schedule(Character& character, const JumpPlan& plan);

    /// Speed a jump delay is computed with: the runner's speed, or its target while it stands.
    static float RunnerSpeedForDelay(const Character& character);

    void Awake() override;

    float minAngle = 45;             ///< degrees, low end of a good take-off
    float maxAngle = 45;             ///< degrees, high end of a good take-off
    engine::Vector2 offset{0, 0.6f}; ///< x: StartX - x
    bool instruction = false;
    engine::Ref<PowerUpsItem> powerUps;
    bool susscess = true; ///< outcome of the latest success roll here

protected:
    /// Hides this obstacle's object after seconds of real time.
    void HideAfter(float seconds);
    /// Puts every active body inside the obstacle to sleep.
    void SleepBodies();

    bool visible = true;
    int index_ = 0;
};
