#pragma once
// A rolling body pushed towards the oncoming runners as each comes near; the first runner it
// meets (by its hit volume or by solid contact) falls, and the roller shrinks away.
#include "game/race/obstacle.h"

namespace engine
{
class Rigidbody;
} // namespace engine

class RollerObstacle : public Obstacle
{
public:
    static constexpr float NearPush = -700; ///< N along x, over one physics step
    static constexpr float HitPush = 500;

    void OnHit(Character& character) override;
    void NearHit(Character& character) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Ref<engine::Rigidbody> rb;
};
