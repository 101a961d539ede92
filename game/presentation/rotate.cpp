#include "game/presentation/rotate.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

void Rotate::Update()
{
    engine::Transform& t = transform();
    if (!tracking_ || t.LocalRotation() != applied_) {
        angles_ = t.LocalEulerAngles();
        tracking_ = true;
    }
    angles_ += speed * engine::Time::SmoothDeltaTime();
    // Keep the angles small so a long spin keeps its float precision.
    for (int i = 0; i < 3; ++i) angles_[i] = std::fmod(angles_[i], 360.f);
    t.SetLocalEulerAngles(angles_);
    applied_ = t.LocalRotation();
}
