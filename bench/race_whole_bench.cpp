// A whole race, headless, on the shipped content: the race unit opened through the scene
// manager, the autopilot tapping the home screen and playing the player's runner through the
// pointer, a 12-obstacle level with 6 bots, frames of 1/60 s to the finish. Reports how many
// times faster than real time the race runs, and the set-up (unit load through the race
// controller's Init) on its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "game/app/headless_race.h"
#include "game/content/asset_manager.h"
#include "game/race/gameplay.h"
#include "tests/game/data/data_test_support.h"

namespace
{
/// Twelve obstacles of every kind and six bots of mixed skill.
LevelData BenchLevel()
{
    LevelData l;
    l.levelName = "bench";
    l.environmentName = "Forest";
    l.obstacleList = {"WallMedium", "Crates",     "WallHeight", "Hole",       "Roller", "Gates",
                      "Spinner",    "HollowTree", "Hole",       "WallMedium", "Crates", "WallHeight"};
    l.botList.clear();
    const float offsets[] = {0.f, -0.1f, 0.05f, 0.1f, -0.05f, 0.15f};
    for (int i = 0; i < 6; ++i) l.botList.push_back(BotData{"Random", "Random", offsets[i], i % 5});
    l.powerList = {4};
    return l;
}

void Prepare()
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    AssetManager::SetLevelList({BenchLevel()});
}

/// Seconds of CPU time of this thread (the race runs on one core).
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double PeakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}
} // namespace

static void BM_WholeRace(benchmark::State& state)
{
    Prepare();
    TempDataDir data;
    double gameSeconds = 0, cpuSeconds = 0;
    int races = 0, unfinished = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        HeadlessRaceOptions o;
        o.level = 4; // not a tutorial level, no box hint
        o.seed = seed++;
        o.finishSequence = false;
        const double t0 = ThreadSeconds();
        const HeadlessRaceResult r = HeadlessRace(o).Run();
        cpuSeconds += ThreadSeconds() - t0;
        gameSeconds += static_cast<double>(r.frames) * HeadlessRace::kFrame;
        ++races;
        unfinished += r.finished ? 0 : 1;
    }
    // Game seconds per CPU second, set-up and tear-down included.
    state.counters["xRealTime"] = gameSeconds / cpuSeconds;
    state.counters["gameSecondsPerRace"] = gameSeconds / races;
    state.counters["unfinished"] = unfinished;
    state.counters["peakMB"] = PeakMegabytes();
    AssetManager::ForgetLevelList();
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(20);

/// The set-up alone: a fresh world, the race unit loaded, the field built by Init (the
/// world's tear-down is not counted).
static void BM_RaceSetUp(benchmark::State& state)
{
    Prepare();
    TempDataDir data;
    uint64_t seed = 1;
    for (auto _ : state) {
        HeadlessRaceOptions o;
        o.level = 4;
        o.seed = seed++;
        HeadlessRace race(o);
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = race.SetUp();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(ok);
    }
    AssetManager::ForgetLevelList();
}
BENCHMARK(BM_RaceSetUp)->Unit(benchmark::kMillisecond)->Iterations(50)->UseManualTime();

BENCHMARK_MAIN();
