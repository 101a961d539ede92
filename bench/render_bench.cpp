// Cost of a windowed frame of the renderer's test scene at 540 x 960 (road, 300 crates in three
// materials, walls, a runner, the preview line, particles, a shadow camera, UI text and shapes).
// Target: <= 4 ms of CPU for logic and render submission (the wait for the picture excluded).
//   BM_FrameSubmit     CPU time of the main thread for the world step + render submission + UI
//                      (the software rasteriser's own threads and any wait for them left out)
//   BM_FrameToPicture  wall time of the same plus swap and glFinish: the frame rate under
//                      software rendering
//   BM_RaceFrame...    the same for a race on the shipped content (nine runners, the track, the
//                      race scene's camera, a shadow camera), in the three themes
// Counters: draw_calls of a frame, allocs (C++ allocations) per frame once steady, alloc_frames
// (the share of frames that allocate at all).
// With LR_BENCH_SHOTS=DIR each benchmark also saves its last frame there as PNG.
// Run with SDL_VIDEODRIVER=offscreen (no X server) or under xvfb-run, in a Release build:
//   SDL_VIDEODRIVER=offscreen build/release/bench_render_bench --benchmark_min_time=3
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <thread>

#include "engine/app/sdl_platform.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gl/gl_renderer.h"
#include "game/app/render_test_scene.h"
#include "tests/game/presentation/race_view.h"
#include "tests/game/race/race_test_world.h"

// The counting operator new of the steady-frame tests; LR_ALLOC_TRACE=1 prints the stack of every
// allocation inside a measured frame (see counting_new.h).
#include "tests/support/counting_new.h"

namespace
{
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// A race on the shipped content, played by the auto-aim, seen by the race scene's camera.
struct Race
{
    racetest::RaceWorld rw{42};
    racetest::Field field;
    std::unique_ptr<racetest::AutoAim> aim;

    explicit Race(const std::string& theme)
    {
        field = racetest::BuildField(rw, racetest::MixedLevel(theme, 400), 8);
        racetest::AddRaceView(rw);
        rw.Step(2);
        racetest::StartRace(field);
        aim = std::make_unique<racetest::AutoAim>(rw, *field.player, *field.platform);
    }
};

struct Window
{
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<Race> race;
    engine::World* stepped = nullptr;

    /// The render test scene, or a race of the theme.
    bool Open(const std::string& theme = {})
    {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        // Progress a race saves goes to a folder of the benchmark's own, not the working folder.
        const auto data = std::filesystem::temp_directory_path() / "lr_render_bench_data";
        std::error_code ec;
        std::filesystem::create_directories(data, ec);
        engine::AppPaths::SetDataDir(data.string());
        engine::WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.hidden = true;
        o.vsync = false;
        platform = std::make_unique<engine::SdlPlatform>(o);
        if (!platform->Open()) return false;
        if (theme.empty()) {
            world = std::make_unique<engine::World>();
            BuildRenderTestScene(*world);
            stepped = world.get();
        } else {
            race = std::make_unique<Race>(theme);
            stepped = &race->rw.w;
        }
        // A race gets under way headless (five seconds in), then the window warms up: shaders,
        // uploads, glyphs, particle pools.
        if (race)
            for (int i = 0; i < 300; ++i) {
                race->aim->BeforeFrame();
                stepped->Step(1.f / 60);
            }
        platform->Attach(*stepped);
        for (int i = 0; i < 30; ++i) Frame(true);
        // A race also warms up through one whole aim: the first frames that draw the preview line
        // make the software rasteriser compile its line shaders (thousands of allocations inside
        // Mesa, once), which would otherwise land in the measured frames.
        if (race) {
            const Character& player = *race->field.player;
            bool aimed = false;
            for (int i = 0; i < 600 && !(aimed && !player.IsAiming()); ++i) {
                Frame(true);
                aimed = aimed || player.IsAiming();
            }
        }
        return true;
    }
    void Frame(bool finish)
    {
        platform->PumpEvents(*stepped);
        if (race) race->aim->BeforeFrame();
        stepped->Step(1.f / 60);
        platform->Renderer()->Present();
        if (finish) {
            platform->Swap();
            glFinish();
        }
    }
    void Shot(const std::string& name) const
    {
        if (const char* dir = std::getenv("LR_BENCH_SHOTS"))
            platform->SaveScreenshot(std::string(dir) + "/" + name + ".png");
    }
    ~Window()
    {
        if (platform && stepped) platform->Detach(*stepped);
        race.reset();
        world.reset();
        platform.reset();
    }
};

void FrameSubmit(benchmark::State& state, const std::string& theme)
{
    Window w;
    if (!w.Open(theme)) {
        state.SkipWithError("no GL window (set SDL_VIDEODRIVER=offscreen or run under xvfb-run)");
        return;
    }
    int64_t allocs = 0, frames = 0, allocatingFrames = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load();
        const double start = ThreadCpuSeconds();
        g_traceAllocations = true;
        w.Frame(false);
        g_traceAllocations = false;
        const double end = ThreadCpuSeconds();
        const int64_t n = g_allocations.load() - before;
        allocs += n;
        allocatingFrames += n > 0 ? 1 : 0;
        TraceMark("end of frame", static_cast<long>(frames));
        ++frames;
        state.SetIterationTime(end - start);
        // Let the software rasteriser finish outside the timing, as a GPU would in parallel.
        w.platform->Swap();
        glFinish();
    }
    state.counters["draw_calls"] = w.platform->Renderer()->LastFrame().drawCalls;
    state.counters["allocs"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    // Share of frames that allocate at all (track laying allocates by design, every few seconds).
    state.counters["alloc_frames"] = frames ? static_cast<double>(allocatingFrames) / static_cast<double>(frames) : 0;
    state.counters["cores"] = std::thread::hardware_concurrency();
    w.Shot(theme.empty() ? "render_test" : "race_" + theme);
}
void BM_FrameSubmit(benchmark::State& state) { FrameSubmit(state, {}); }
BENCHMARK(BM_FrameSubmit)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_RaceFrameSubmit_WildWestTown(benchmark::State& state) { FrameSubmit(state, "WildWestTown"); }
void BM_RaceFrameSubmit_Beach(benchmark::State& state) { FrameSubmit(state, "Beach"); }
void BM_RaceFrameSubmit_Forest(benchmark::State& state) { FrameSubmit(state, "Forest"); }
BENCHMARK(BM_RaceFrameSubmit_WildWestTown)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceFrameSubmit_Beach)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceFrameSubmit_Forest)->UseManualTime()->Unit(benchmark::kMillisecond);

void FrameToPicture(benchmark::State& state, const std::string& theme)
{
    Window w;
    if (!w.Open(theme)) {
        state.SkipWithError("no GL window (set SDL_VIDEODRIVER=offscreen or run under xvfb-run)");
        return;
    }
    for (auto _ : state) w.Frame(true);
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cores"] = std::thread::hardware_concurrency();
}
void BM_FrameToPicture(benchmark::State& state) { FrameToPicture(state, {}); }
void BM_RaceFrameToPicture_Forest(benchmark::State& state) { FrameToPicture(state, "Forest"); }
BENCHMARK(BM_FrameToPicture)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceFrameToPicture_Forest)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
