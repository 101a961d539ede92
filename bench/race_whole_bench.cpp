// A whole race, headless, on the shipped content: the race unit opened through the scene
// manager, the autopilot tapping the home screen and playing the player's runner through the
// pointer, a 12-obstacle level with 6 bots, frames of 1/60 s to the finish. Reports how many
// times faster than real time the race runs, and the set-up (unit load through the race
// controller's Init) on its own, and the C++ allocations of the race's frames after the set-up
// (the target is none: track laying, knock-downs, holes and boxes included).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "game/app/headless_race.h"
#include "game/content/asset_manager.h"
#include "game/race/gameplay.h"
#include "tests/game/data/data_test_support.h"

// The counting operator new of the steady-frame tests; LR_ALLOC_TRACE=1 prints the stack of every
// allocation inside a counted frame (see counting_new.h).
#include "tests/support/counting_new.h"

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

/// Allocations in the frames of whole races after the set-up: every frame from the start of the
/// race to the one before the finish (obstacles laid, floors recycled, knock-downs, holes,
/// boxes). Counters per race; a line on stderr says whether the target (none) holds.
static void BM_WholeRaceAllocations(benchmark::State& state)
{
    Prepare();
    TempDataDir data;
    uint64_t seed = 1;
    long allocations = 0, allocatingFrames = 0, frames = 0;
    int races = 0;
    for (auto _ : state) {
        HeadlessRaceOptions o;
        o.level = 4;
        o.seed = seed++;
        o.finishSequence = false;
        HeadlessRace race(o);
        if (!race.SetUp()) {
            state.SkipWithError("the race did not set up");
            break;
        }
        const int64_t limit = static_cast<int64_t>(600 / HeadlessRace::kFrame);
        long pending = 0; // the last frame's, counted once the frame after it shows it was not the finish
        bool pendingFrame = false;
        for (int64_t f = 0; f < limit; ++f) {
            const Gameplay* gp = Gameplay::Instance();
            if (!gp || gp->IsWon()) break;
            if (pendingFrame) {
                allocations += pending;
                allocatingFrames += pending ? 1 : 0;
                ++frames;
                pendingFrame = false;
            }
            const bool playing = gp->IsPlaying();
            const long before = g_allocations.load();
            g_traceAllocations = playing;
            race.Step();
            g_traceAllocations = false;
            // The home screen's tap starts the race; the frame of the finish starts the podium.
            gp = Gameplay::Instance();
            if (!playing || !gp || gp->IsWon()) continue;
            pending = g_allocations.load() - before;
            pendingFrame = true;
        }
        ++races;
    }
    if (races == 0) return;
    state.counters["allocsPerRace"] = static_cast<double>(allocations) / races;
    state.counters["allocatingFramesPerRace"] = static_cast<double>(allocatingFrames) / races;
    state.counters["framesPerRace"] = static_cast<double>(frames) / races;
    if (!LR_COUNT_ALLOCATIONS)
        std::fprintf(stderr, "race frame allocations: not counted in this build\n");
    else
        std::fprintf(stderr, "race frame allocations: %ld in %ld of %ld frames over %d races (target 0): %s\n",
                     allocations, allocatingFrames, frames, races, allocations == 0 ? "met" : "NOT MET");
    AssetManager::ForgetLevelList();
}
BENCHMARK(BM_WholeRaceAllocations)->Unit(benchmark::kMillisecond)->Iterations(3);
