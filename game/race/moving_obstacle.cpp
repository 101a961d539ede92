#include "game/race/moving_obstacle.h"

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
                   .Append(engine::Tweens::LocalMove(tr, end, 0.8f))
                   .AppendInterval(1)
                   .Append(engine::Tweens::LocalMove(tr, start, 0.8f))
                   .AppendInterval(1)
                   .SetLoops(-1, engine::LoopType::Restart)
                   .SetEase(engine::Ease::Linear);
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
