#pragma once
// Floats an object gently up and down about where it was placed (a power-up box waiting on the
// track). Objects along the track bob out of step, by their x.
#include "engine/core/component.h"
#include "engine/core/math.h"

class Bob : public engine::Component
{
public:
    void OnEnable() override;
    void Update() override;

    float height = 0.5f; ///< units from the middle to the top of the bob
    float period = 1.4f; ///< seconds of one bob up and down

private:
    engine::Vector3 rest_{0};
    float clock_ = 0; ///< seconds
    bool placed_ = false;
};
