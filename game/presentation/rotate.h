#pragma once
// Spins its object continuously: local Euler angles grow by speed (degrees per second about
// local x, y and z) times the smoothed frame time.
#include "engine/core/component.h"
#include "engine/core/math.h"

class Rotate : public engine::Component
{
public:
    void Update() override;

    engine::Vector3 speed{0}; ///< degrees per second about local x, y, z

private:
    // The angles are kept here rather than read back from the rotation, whose Euler form
    // jumps (x past 90 reads back as 180 - x with y and z turned), which would stall a spin.
    engine::Vector3 angles_{0};
    engine::Quaternion applied_{1, 0, 0, 0}; ///< the rotation last set; another one means someone moved it
    bool tracking_ = false;
};
