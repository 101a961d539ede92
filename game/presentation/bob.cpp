#include "game/presentation/bob.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

void Bob::OnEnable()
{
    engine::Transform& t = transform();
    if (!placed_) {
        rest_ = t.LocalPosition();
        placed_ = true;
    }
    t.SetLocalPosition(rest_);
    clock_ = std::fmod(std::abs(t.Position().x) * 0.037f, 1.f) * period;
}

void Bob::Update()
{
    if (!(period > 0)) return;
    clock_ = std::fmod(clock_ + engine::Time::DeltaTime(), period);
    const float s = std::sin(6.2831853f * clock_ / period);
    transform().SetLocalPosition(rest_ + engine::Vector3(0, height * s, 0));
}
