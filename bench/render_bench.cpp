// Cost of a windowed frame of the renderer's test scene at 540 x 960 (road, 300 crates in three
// materials, walls, a runner, the preview line, particles, a shadow camera, UI text and shapes).
// Target: <= 4 ms of CPU for logic and render submission (the wait for the picture excluded).
//   BM_FrameSubmit     CPU time of the main thread for the world step + render submission + UI
//                      (the software rasteriser's own threads and any wait for them left out)
//   BM_FrameToPicture  wall time of the same plus swap and glFinish: the frame rate under
//                      software rendering
// Counters: draw_calls of a frame, allocs (C++ allocations) per frame once steady.
// Run with SDL_VIDEODRIVER=offscreen (no X server) or under xvfb-run, in a Release build:
//   SDL_VIDEODRIVER=offscreen build/release/bench_render_bench --benchmark_min_time=3
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

#include "engine/app/sdl_platform.h"
#include "engine/core/world.h"
#include "engine/render/gl/gl_renderer.h"
#include "game/app/render_test_scene.h"

namespace
{
std::atomic<int64_t> g_allocations{0};
} // namespace

// The counting operators pair malloc with free on purpose; GCC sees the inlined pair as mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace
{
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Window
{
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::World> world;

    bool Open()
    {
        engine::WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.hidden = true;
        o.vsync = false;
        platform = std::make_unique<engine::SdlPlatform>(o);
        if (!platform->Open()) return false;
        world = std::make_unique<engine::World>();
        BuildRenderTestScene(*world);
        platform->Attach(*world);
        for (int i = 0; i < 30; ++i) Frame(true); // shaders, uploads, glyphs, particle pools
        return true;
    }
    void Frame(bool finish)
    {
        platform->PumpEvents(*world);
        world->Step(1.f / 60);
        platform->Renderer()->Present(0);
        if (finish) {
            platform->Swap();
            glFinish();
        }
    }
    ~Window()
    {
        if (platform && world) platform->Detach(*world);
        world.reset();
        platform.reset();
    }
};

void BM_FrameSubmit(benchmark::State& state)
{
    Window w;
    if (!w.Open()) {
        state.SkipWithError("no GL window (set SDL_VIDEODRIVER=offscreen or run under xvfb-run)");
        return;
    }
    int64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load();
        const double start = ThreadCpuSeconds();
        w.Frame(false);
        const double end = ThreadCpuSeconds();
        allocs += g_allocations.load() - before;
        ++frames;
        state.SetIterationTime(end - start);
        // Let the software rasteriser finish outside the timing, as a GPU would in parallel.
        w.platform->Swap();
        glFinish();
    }
    state.counters["draw_calls"] = w.platform->Renderer()->LastFrame().drawCalls;
    state.counters["allocs"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_FrameSubmit)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FrameToPicture(benchmark::State& state)
{
    Window w;
    if (!w.Open()) {
        state.SkipWithError("no GL window (set SDL_VIDEODRIVER=offscreen or run under xvfb-run)");
        return;
    }
    for (auto _ : state) w.Frame(true);
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_FrameToPicture)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
