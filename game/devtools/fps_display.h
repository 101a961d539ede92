#pragma once
// The frame time and rate across the top of the screen, in the debug GUI, smoothed like the
// debug panel's.
#include "engine/core/component.h"

class FPSDisplay : public engine::Component
{
public:
    void Awake() override;
    void Update() override;
    void OnGUI() override;

    float deltaTime = 0; ///< smoothed frame time, seconds
};
