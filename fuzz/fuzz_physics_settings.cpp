// physics.json from anywhere: the settings reader must never crash, and what it keeps is
// something the physics can step with: finite gravity within its bound, a positive sleep
// time, a solver pass count of 1..100, and a layer matrix that stays symmetric.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/physics/physics_settings.h"

using engine::PhysicsLayers;
using engine::PhysicsSettings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PhysicsSettings s =
        PhysicsSettings::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/physics.json");
    for (float g : {s.gravity.x, s.gravity.y, s.gravity.z})
        if (!std::isfinite(g) || std::fabs(g) > 1000.f) std::abort();
    if (!std::isfinite(s.sleepAfter) || !(s.sleepAfter > 0.f)) std::abort();
    if (s.solverIterations < 1 || s.solverIterations > 100) std::abort();
    for (int a = 0; a < PhysicsLayers::kCount; ++a)
        for (int b = 0; b < PhysicsLayers::kCount; ++b)
            if (s.layers.Collides(a, b) != s.layers.Collides(b, a)) std::abort();
    return 0;
}
