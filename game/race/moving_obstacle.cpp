#include "game/race/moving_obstacle.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "game/race/character.h"

void MovingObstacle::Init(int index)
{
    Obstacle::Init(index);
    engine::Transform& tr = transform();
    const float z = tr.LocalPosition().z;
    startPosition.z = z;
    endPosition.z = z;
    if (engine::Random::Range(0, 2) == 0) {
        start = startPosition;
        end = endPosition;
    } else {
        start = endPosition;
        end = startPosition;
    }
    tr.SetLocalPosition(start);
}

void MovingObstacle::NearHit(Character&)
{
    // The loop is made once; a hit kills it (the handle then reads as inactive) and a knocked
    // loose obstacle stays still for every runner after.
    if (sequenceMade_ || !visible) return;
    sequenceMade_ = true;
    engine::Transform& tr = transform();
    sequence = engine::Tweens::Sequence()
                   .Append(engine::Tweens::LocalMove(tr, end, MoveSeconds))
                   .AppendInterval(PauseSeconds)
                   .Append(engine::Tweens::LocalMove(tr, start, MoveSeconds))
                   .AppendInterval(PauseSeconds)
                   .SetLoops(-1, engine::LoopType::Restart)
                   .SetEase(engine::Ease::Linear)
                   .SetLink(*this); // endless: it must go with the obstacle, or it outlives the race
}

float MovingObstacle::LoopElapsed() const { return sequence.IsActive() ? sequence.Elapsed(false) : -1.f; }

engine::Vector3 MovingObstacle::LocalPositionAt(float loopSeconds) const
{
    // The two moves keep the tweens' default out-quad ease inside the linear sequence.
    float t = std::fmod(loopSeconds, LoopSeconds);
    if (t < 0) t += LoopSeconds;
    const auto along = [](const engine::Vector3& a, const engine::Vector3& b, float x) {
        return a + (b - a) * engine::EaseValue(engine::Ease::OutQuad, x);
    };
    if (t < MoveSeconds) return along(start, end, t / MoveSeconds);
    t -= MoveSeconds;
    if (t < PauseSeconds) return end;
    t -= PauseSeconds;
    if (t < MoveSeconds) return along(end, start, t / MoveSeconds);
    return start;
}

void MovingObstacle::OnHit(Character& character)
{
    if (!visible) return;
    visible = false;
    character.Fall(this);
    sequence.Kill();
    gameObject().SetLayer(GameConst::ObstacleMiddle);
    if (engine::BoxCollider* box = boxCollider.Get()) box->SetIsTrigger(false);
    if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(false);
    HideAfter(1);
}

void MovingObstacle::BotFeedback(Character& character)
{
    const float x = character.transform().Position().x;
    const float delay = (StartX() - x) / RunnerSpeedForDelay(character);
    const ::BotInfo* info = character.BotInfo();
    const float rate = info ? info->successRate : ::BotInfo().successRate;
    if (engine::Random::Value() <= rate) {
        if (transform().Position().y < RaisedY) return;
        Schedule(character, JumpPlan{true, delay, minAngle, maxAngle});
        return;
    }
    Schedule(character, PlanFailedJump(delay, minAngle));
}
