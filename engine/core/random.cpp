#include "engine/core/random.h"

namespace engine
{
void Random::Seed(uint64_t seed)
{
    seed_ = seed;
    engine_.seed(seed);
}

uint64_t Random::NextU64() { return engine_(); }

float Random::Value()
{
    // 24 random bits give every float step of [0, 1], both ends included.
    return static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int maxExclusive)
{
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
}
} // namespace engine
