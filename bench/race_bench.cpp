// One frame of a race: a field of 9 runners (the player played through the pointer, 8 bots),
// 4 live obstacles and 4 floors on the shipped content, stepped headless at 60 frames/s.
// Measures game logic + physics + animation per frame once the race is under way.
#include <benchmark/benchmark.h>

#include "engine/core/find_objects.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "tests/game/race/race_test_world.h"

using namespace racetest;

/// withRendering false takes every renderer out of the (null) render system, so what is left
/// is game logic, physics and animation.
static void RaceFrame(benchmark::State& state, bool withRendering)
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    RaceWorld rw(42);
    Field field = BuildField(rw, MixedLevel("Forest", 400), 8);
    rw.Step(2);
    StartRace(field);
    AutoAim aim(rw, *field.player, *field.platform);
    for (int i = 0; i < 600; ++i) { // under way: pools built, first recycling done
        aim.BeforeFrame();
        rw.Step(1);
    }
    if (!withRendering)
        for (engine::Renderer* r : rw.w.FindObjectsOfType<engine::Renderer>(true)) r->SetEnabled(false);
    for (auto _ : state) {
        aim.BeforeFrame();
        rw.Step(1);
    }
    state.counters["playerX"] = field.player->transform().Position().x;
    state.counters["obstaclesLaid"] = static_cast<double>(field.platform->AllObstacles().size());
}
static void BM_RaceFrame(benchmark::State& state) { RaceFrame(state, true); }
static void BM_RaceFrameLogicAndPhysics(benchmark::State& state) { RaceFrame(state, false); }
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);
BENCHMARK(BM_RaceFrameLogicAndPhysics)->Unit(benchmark::kMicrosecond)->Iterations(6000);
