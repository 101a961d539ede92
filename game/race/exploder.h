#pragma once
// Bursts the breakable pieces of an obstacle: once switched on, its trigger pushes every body
// that enters it by force plus a random part of size noise.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine
{
class Collider;
} // namespace engine

class Exploder : public engine::Component
{
public:
    /// Switches the trigger on (once; later calls change nothing).
    void Explode();
    bool Exploded() const;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Ref<engine::Collider> collider;
    engine::Vector3 force{1, 0, 0}; ///< N, ordinary force mode
    float noise = 1;                ///< size of the random part of the push
};
