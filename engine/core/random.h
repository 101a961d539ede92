#pragma once
// The one seeded random source of the process. Every draw of the engine and the game goes
// through it, so a seed and an input script reproduce a run frame for frame.
#include <cstdint>
#include <random>

namespace engine
{
class Random
{
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed() { return seed_; }
    /// Uniform float in [0, 1].
    static float Value();
    /// Uniform float in [min, max] (inclusive).
    static float Range(float min, float max);
    /// Uniform integer in [min, max) (max exclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    static uint64_t NextU64();
    static std::mt19937_64& Engine() { return engine_; }

private:
    static inline uint64_t seed_ = 1;
    static inline std::mt19937_64 engine_{1};
};
} // namespace engine
