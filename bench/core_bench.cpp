// Cost of the frame loop itself: dispatching Update to many components, and an empty frame.
// Targets: <= 15 ns per enabled component per frame; <= 2 us for an empty headless frame.
#include <benchmark/benchmark.h>

#include "engine/app/headless_platform.h"
#include "engine/core/world.h"

namespace
{
/// The least a component can do in Update, so the figure is the dispatch.
struct Ticker : engine::Component
{
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_UpdateDispatch(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    engine::World w;
    for (int i = 0; i < count; ++i) w.CreateObject("ticker").AddComponent<Ticker>();
    w.Step(1.f / 60); // Start them all outside the timing
    for (auto _ : state) w.Step(1.f / 60);
    // Seconds per component per frame ("15n" reads 15 ns); a frame calls FixedUpdate (about 0.83
    // times at 50 Hz), Update, LateUpdate and OnGUI on each.
    state.counters["per_component"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state)
{
    engine::World w;
    for (auto _ : state) w.Step(1.f / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

/// The same empty frame through the headless platform, 600 frames a run (ten seconds of game).
void BM_HeadlessPlatformEmptyFrames(benchmark::State& state)
{
    engine::World w;
    engine::HeadlessPlatform platform;
    engine::RunOptions options;
    options.maxFrames = 600;
    for (auto _ : state) benchmark::DoNotOptimize(platform.Run(w, options).frames);
    state.SetItemsProcessed(state.iterations() * options.maxFrames);
}
BENCHMARK(BM_HeadlessPlatformEmptyFrames)->Unit(benchmark::kMicrosecond);
} // namespace
