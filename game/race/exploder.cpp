#include "game/race/exploder.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace
{
/// A uniform point inside the unit ball, by rejection (a bounded number of tries).
engine::Vector3 InsideUnitSphere()
{
    for (int i = 0; i < 16; ++i) {
        const engine::Vector3 p(engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f),
                                engine::Random::Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
    return engine::Vector3(0.f);
}
} // namespace

void Exploder::Awake()
{
    if (engine::Collider* c = collider.Get()) c->SetEnabled(false);
}

void Exploder::Explode()
{
    if (engine::Collider* c = collider.Get()) c->SetEnabled(true);
}

bool Exploder::Exploded() const
{
    const engine::Collider* c = collider.Get();
    return c && c->Enabled();
}

void Exploder::OnTriggerEnter(engine::Collider& other)
{
    if (!Exploded()) return;
    engine::Rigidbody* body = other.AttachedRigidbody();
    if (!body) return;
    body->AddForce(force + noise * InsideUnitSphere(), engine::ForceMode::Force);
}
