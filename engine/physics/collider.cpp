#include "engine/physics/collider.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine
{
using physics_detail::Access;

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>(*this)) {}

Collider::~Collider() = default;

Rigidbody* Collider::AttachedRigidbody() const
{
    for (const Transform* t = &transform(); t; t = t->Parent())
        for (auto& comp : t->Object().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && Access::Of(*rb).registered) return rb;
    return nullptr;
}

void Collider::OnEnable() { world().System<PhysicsSystem>().Register(*this); }

void Collider::OnDisable()
{
    if (auto* s = world().FindSystem<PhysicsSystem>()) s->Unregister(*this);
}

void Collider::OnApplicationQuit()
{
    if (auto* s = world().FindSystem<PhysicsSystem>()) s->BeginShutdown();
}
} // namespace engine
