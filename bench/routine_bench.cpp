// Cost of routines: resuming many that wait a frame, and starting and stopping one.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/routine/routine_system.h"

namespace
{
struct Looper : engine::Component
{
    int steps = 0;
    engine::Routine EveryFrame()
    {
        for (;;) {
            ++steps;
            co_await engine::NextFrame();
        }
    }
    engine::Routine EveryEndOfFrame()
    {
        for (;;) {
            ++steps;
            co_await engine::WaitForEndOfFrame();
        }
    }
};

void BM_ResumeEachFrame(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    engine::World w;
    for (int i = 0; i < count; ++i) {
        auto& l = w.CreateObject("looper").AddComponent<Looper>();
        engine::StartRoutine(l, i % 2 ? l.EveryFrame() : l.EveryEndOfFrame());
    }
    w.Step(1.f / 60);
    for (auto _ : state) w.Step(1.f / 60);
    state.counters["ns_per_routine"] = benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeEachFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_StartAndStop(benchmark::State& state)
{
    engine::World w;
    auto& l = w.CreateObject("looper").AddComponent<Looper>();
    for (auto _ : state) {
        engine::RoutineHandle h = engine::StartRoutine(l, l.EveryFrame());
        engine::StopRoutine(h);
    }
    benchmark::DoNotOptimize(l.steps);
}
BENCHMARK(BM_StartAndStop)->Unit(benchmark::kNanosecond);
} // namespace
