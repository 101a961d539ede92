#pragma once
// The follow camera rig: keeps the player's runner at the same x and eases its height towards
// 7.5, or during a high jump towards a height above the player. Moves after every other
// per-frame step.
#include "engine/core/component.h"

class CameraController : public engine::Component
{
public:
    static constexpr float restHeight = 7.5f; ///< units above the road outside a high jump

    void LateUpdate() override;

    float heightDamping = 2; ///< per second, rate at which the height eases to the wanted one
    float height = 5;        ///< units above the player during a high jump
    float currentHeight = 0; ///< the rig's height now
    float wantedHeight = 0;  ///< the height it eases towards (takes effect from the next frame)
};
