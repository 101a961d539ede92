// Cost of stepping running tweens. Target: <= 40 ns per tween per frame with 10,000 running
// (Release build).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace
{
void PerTween(benchmark::State& state, int count)
{
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// Float tweens through a getter and a setter, the common case (speed, alpha, field of view).
void BM_FloatTweens(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    engine::World w;
    std::vector<float> values(count, 0.f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[i];
        engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1, 0.5f + 0.0001f * i)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    w.Step(1.f / 60); // start them outside the timing
    for (auto _ : state) w.Step(1.f / 60);
    benchmark::DoNotOptimize(values.data());
    PerTween(state, count);
}
BENCHMARK(BM_FloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Local moves of scene objects (each step writes a transform).
void BM_TransformTweens(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    engine::World w;
    for (int i = 0; i < count; ++i) {
        auto& o = w.CreateObject("mover");
        engine::Tweens::LocalMove(o.transform(), {1, 2, 3}, 0.5f + 0.0001f * i).SetLoops(-1, engine::LoopType::Yoyo);
    }
    w.Step(1.f / 60);
    for (auto _ : state) w.Step(1.f / 60);
    PerTween(state, count);
}
BENCHMARK(BM_TransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The same float tweens stepped without the rest of the frame.
void BM_StepOnly(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    engine::World w;
    std::vector<float> values(count, 0.f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[i];
        engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1, 0.5f + 0.0001f * i)
            .SetEase(engine::Ease::OutBack)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    auto& tweens = w.System<engine::TweenSystem>();
    tweens.Step(1.f / 60, 1.f / 60);
    for (auto _ : state) tweens.Step(1.f / 60, 1.f / 60);
    benchmark::DoNotOptimize(values.data());
    PerTween(state, count);
}
BENCHMARK(BM_StepOnly)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
