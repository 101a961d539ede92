#pragma once
// An obstacle turning about the track's direction, one turn every 5 s, knocked loose by the
// first runner that touches it.
#include "game/race/obstacle.h"

namespace engine
{
class Collider;
class Rigidbody;
} // namespace engine

class SpinningObstacle : public Obstacle
{
public:
    static constexpr float TurnSeconds = 5;      ///< one turn about the track's direction
    static constexpr float TurnDegrees = 359.9f; ///< the turn each loop makes (it starts again at 0)

    void Init(int index) override;
    void OnHit(Character& character) override;

    engine::Ref<engine::Collider> collider;
    engine::Ref<engine::Rigidbody> rb;
};
