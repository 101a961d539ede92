#pragma once
// A wall across the track: every runner that touches it falls; the first touch bursts it.
#include "game/race/obstacle.h"

class Exploder;

class WallObstacle : public Obstacle
{
public:
    void Init(int index) override;
    void OnHit(Character& character) override;
    void Sleep() { SleepBodies(); }

    engine::Ref<Exploder> exploder;
};
