#pragma once
// A hollow tree trunk lying across the track: the first runner that touches it falls and the
// tree tips over and disappears.
#include "game/race/obstacle.h"

class HollowTreeObstacle : public Obstacle
{
public:
    void OnHit(Character& character) override;
};
