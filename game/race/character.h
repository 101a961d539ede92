#pragma once
// One runner of the race: a pet carrying a rider, moving along +x on one of three lanes.
// The player's runner and the bots are the same class (`enemy` tells them apart): the runner
// owns its motion (a physics body whose velocity it sets each frame), its state, the player's
// aim (press, hold, release), jumps along the jump model, animations, falls, holes and the
// power-up effects; bots add their own decisions (random jumps, rubber banding).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_system.h"
#include "engine/tween/tween_handle.h"
#include "game/race/game_const.h"
#include "game/race/jump_model.h"

namespace engine
{
class Rigidbody;
class LineRenderer;
class Animator;
class Collider;
class Prefab;
} // namespace engine
class Obstacle;
class Hole;
class Rider;

class Character : public engine::Component
{
public:
    enum class State
    {
        Idle = 0,
        Running = 1,
        Jumping = 2,
        Fall = 3,
        Free = 4,
        Finish = 5
    };

    static constexpr float radius = 2;     ///< half length of a runner along x
    static constexpr float groundY = 2.4f; ///< height of the origin above the road when running
    static constexpr int lineLOD = JumpModel::lineLOD;
    /// Idle animation triggers, in this order.
    static inline const std::array<std::string, 5> idles = {"idle_a", "idle_b", "idle_c", "clicked", "munch"};

    Character();
    ~Character() override;

    // Called by the race controller.
    /// Mounts a copy of the rider template, takes the lane from z, hides a bot's preview
    /// line, starts auto-run.
    void Init(const engine::Prefab* riderTemplate);
    /// Replaces whatever is on the mount by a copy of riderTemplate (none: just empties it).
    void ChangeRider(const engine::Prefab* riderTemplate);
    void StartRacing();
    /// The runner's frame step (bot decisions, nitro expiry, aim input, speed, motion).
    void DoFrame();
    bool CheckNearHit(int64_t id) const;
    void AddNearHit(int64_t id);
    /// The runner has come near an obstacle: a bot lets it schedule its jump.
    void OnNearObstacle(Obstacle* obstacle);
    void Freeze();
    void UnFreeze();
    void Finish();
    void FinishJumpAndFall();
    void RandomIdle();
    void StopRandomizingIdle();
    void ChangeSpeed(float newBaseSpeed) { baseSpeed = newBaseSpeed; }

    // Jumps.
    void Jump(float jumpAngle);
    /// A jump at the angle unless finished; the flight time first at v0 24.
    void BotJump(float jumpAngle);
    void StopJump();
    void StopJumpThenRun();
    void JumpAnimation(float jumpAngle);

    // Falls, holes and power-ups.
    void Fall(Obstacle* obstacle);
    void FallAnimation(float fallAngle);
    void GetUp();
    void InHole(Hole* h);
    void OutHole();
    void NitroBoost();
    void StopNitroBoost();

    // Jump model (pure but for startH and the race controller's duration factors).
    engine::Vector2 GetPosition(float a, float v0, float time) const;
    engine::Vector2 GetVelocity(float a, float v0, float time) const;
    float GetJumpTime(float a, float v0) const;
    float CustomJumpTime(float a, float flightTime) const;
    /// Fills the preview line for the current angle and jumpTime.
    void DrawJumpLine();
    /// jumpTime at v0 24 for the angle, then the preview, shown if it was hidden (the jump
    /// tutorial aims without a press of the runner's own).
    void DrawJumpLine(float a);
    /// Shows the preview line's object, emptied and drawing, or hides it.
    void ShowLine(bool show);

    // Properties.
    float Speed() const { return speed; }
    float Angle() const { return angle; }
    void SetAngle(float a) { angle = a; }
    int Index() const { return index_; }
    void SetIndex(int i) { index_ = i; }
    const ::BotInfo* BotInfo() const { return botInfo_ ? &*botInfo_ : nullptr; }
    void SetBotInfo(const ::BotInfo& info) { botInfo_ = info; }
    int FailCount() const { return failCount_; }
    void SetFailCount(int n) { failCount_ = n; }
    bool Enemy() const { return enemy; }
    void SetEnemy(bool e) { enemy = e; }
    ::Rider* Rider() const;
    bool IsSleep() const { return isSleep; }
    /// Parks the body (kinematic) while true.
    void SetIsSleep(bool sleep);
    /// The race-wide power-up is the nitro boost (true for bots too while it lasts).
    bool IsNitroBoost() const;
    /// Nitro or a high jump in flight: the player's runner is immune to obstacles.
    bool Invisible() const;
    State GetState() const { return state; }
    /// The hole the player's runner is in (none most of the time).
    static Obstacle* CurrentHole();
    static void SetCurrentHole(Obstacle* h);
    const std::vector<int64_t>& NearHitList() const { return nearHitList; }
    bool JumpToHole() const { return jumpToHole; }
    bool JumpBack() const { return jumpBack; }
    bool IsAiming() const { return sweep_.IsRunning(); }
    /// The player's runner in the race (not on the podium): what it meets is heard and felt.
    bool PlayerFeels() const;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Template set-up.
    bool enemy = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SceneObject> model;                       ///< the pet's visual model (flips turn it)
    engine::Ref<engine::SceneObject> riderTransform;              ///< the rider mount
    std::vector<engine::Ref<engine::SceneObject>> powerUpsFxList; ///< shown during a nitro boost

    // State.
    State state = State::Idle;
    float speed = GameConst::NormalSpeed;                                 ///< units/s, current forward speed
    float baseSpeed = GameConst::NormalSpeed;                             ///< units/s that speed recovers to
    float angle = 5;                                                      ///< degrees, aiming angle
    float minAngle = GameConst::MinAngle, maxAngle = GameConst::MaxAngle; ///< the sweep's range
    int directionOfRotation = 1;
    float sleepTimeInLoop = 0.05f; ///< s, pause at each end of the sweep
    float jumpTime = 0;            ///< model s, flight time of the current or predicted jump
    float timeInJump = 0;          ///< model s reached in the current jump
    float startH = 0;              ///< landing drop below the take-off height
    bool touched = false;          ///< the current press started an aim
    bool startHighJump = false;    ///< a high jump is in flight
    Lane lane = Lane::Mid;
    float t = 0; ///< s since level load of the bot's last decision
    bool isSleep = true;
    std::vector<int64_t> nearHitList; ///< instance ids of the obstacles already reacted to
    float fallTime = 2.5f;            ///< s until the runner gets up
    float powerUpsTime = 4.5f;        ///< s of nitro
    float powerUpsStartTime = 0;      ///< s since level load of the last nitro start

private:
    void UpdateAI();
    /// Past the finish line a running runner brakes to a stand before the podium (it would run
    /// into the podium's blocks), and idles there until the finish places it.
    void BrakePastFinish();
    /// A Running runner that has not moved forward for kMaxStall s is put back on the road.
    void KeepMoving();
    void ResetProgress();
    void AimInput();
    void UpdateHoleLanding();
    /// A running runner sunk below the running height at the far edge of its hole's gap drops in.
    bool DropAtHoleEdge();
    void Respawn();
    void CheckNitroExpiry();
    engine::Routine LoopAngle(float startAngle);
    void StopSweep();
    /// The press behind the aim was cancelled (a pause or a lost focus cut it off): the aim ends
    /// without a leap, and the next press aims anew.
    void CancelAim();
    void StartIdleLoop();
    void KillModelTweens();
    float StartVelocityFor() const;
    void SetVelocity(const engine::Vector3& v);
    void SetTrigger(std::string_view name);
    void SetAnimSpeed(float s);
    void RecordFailure(int obstacleIndex);

    engine::TweenHandle jumpTween, rotateTween, getUpTween, idleTween, speedDownTween;
    // The flight of the current jump, read by its tween each step (kept here so the tween's
    // callback holds only this runner and fits std::function's own room).
    engine::Vector3 jumpTakeOff_{0};
    float jumpAngle_ = 0; ///< degrees
    float jumpV0_ = 0;    ///< units/s
    engine::RoutineHandle sweep_;
    engine::Ref<::Rider> rider_;
    engine::Ref<Hole> hole;
    bool jumpToHole = false;
    bool jumpBack = false;
    std::optional<::BotInfo> botInfo_;
    int index_ = 0;
    int failCount_ = 0;
    static constexpr float kMinProgress = 1; ///< units forward that count as progress
    static constexpr float kMaxStall = 1;    ///< s without progress before the runner is put back
    static constexpr float kFinishBrake = 8; ///< units/s^2 of braking past the finish line
    float progressMark_ = 0;                 ///< x at the start of the current stall window
    float stalledFor_ = 0;                   ///< s of running without progress
    static inline engine::Ref<Obstacle> currentHole_;
};
