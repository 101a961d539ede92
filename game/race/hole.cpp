#include "game/race/hole.h"

#include "engine/physics/collider.h"
#include "game/race/character.h"

namespace
{
Character* RunnerOf(engine::Collider& other)
{
    engine::SceneObject& obj = other.gameObject();
    const int l = obj.Layer();
    if (l != GameConst::PlayerLayer && l != GameConst::EnemyLayer) return nullptr;
    return obj.GetComponentInParent<Character>();
}
} // namespace

void Hole::OnTriggerEnter(engine::Collider& other)
{
    if (Character* c = RunnerOf(other)) c->InHole(this);
}

void Hole::OnTriggerExit(engine::Collider& other)
{
    if (Character* c = RunnerOf(other)) c->OutHole();
}
