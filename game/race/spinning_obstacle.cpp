#include "game/race/spinning_obstacle.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "game/race/character.h"

void SpinningObstacle::Init(int index)
{
    Obstacle::Init(index);
    engine::Tweens::Rotate(transform(), {TurnDegrees, 0, 0}, TurnSeconds, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
}

void SpinningObstacle::OnHit(Character& character)
{
    if (!visible) return;
    visible = false;
    character.Fall(this);
    engine::Tweens::Kill(&gameObject());
    if (engine::Collider* c = collider.Get()) c->SetIsTrigger(false);
    if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(false);
    HideAfter(1);
}
