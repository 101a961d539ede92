#pragma once
// Spins its object about local x only, from an angle it keeps itself: angle grows by speed
// (degrees per second) times the smoothed frame time and wraps once past 360.
#include "engine/core/component.h"

class RotateX : public engine::Component
{
public:
    void Update() override;

    float speed = 0; ///< degrees per second
    float angle = 0; ///< degrees, the current angle
};
