#pragma once
// A breakable obstacle across all three lanes: every runner that touches it falls, and the
// pieces of that runner's lane burst.
#include "game/race/obstacle.h"

class Exploder;

class StaticObstacle : public Obstacle
{
public:
    void Init(int index) override;
    void OnHit(Character& character) override;
    /// Puts the pieces to rest until something wakes them.
    void Sleep() { SleepBodies(); }

    engine::Ref<Exploder> exploderTop, exploderMid, exploderBot; ///< one burster per lane
};
