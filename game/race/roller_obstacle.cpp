#include "game/race/roller_obstacle.h"

#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "game/race/character.h"

void RollerObstacle::OnHit(Character& character)
{
    if (!visible) return;
    visible = false;
    character.Fall(this);
    if (engine::Rigidbody* body = rb.Get()) body->AddForce({HitPush, 0, 0}, engine::ForceMode::Force);
    engine::Ref<engine::SceneObject> self(&gameObject());
    engine::Tweens::Scale(transform(), 0.f, 0.8f).OnComplete([self] {
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);
    });
}

void RollerObstacle::NearHit(Character&)
{
    if (engine::Rigidbody* body = rb.Get()) body->AddForce({NearPush, 0, 0}, engine::ForceMode::Force);
}

void RollerObstacle::OnCollisionEnter(const engine::Collision& collision)
{
    engine::SceneObject* other = collision.gameObject;
    if (!other) return;
    const int layer = other->Layer();
    if (layer != GameConst::PlayerLayer && layer != GameConst::EnemyLayer) return;
    if (Character* c = other->GetComponentInParent<Character>()) OnHit(*c);
}
