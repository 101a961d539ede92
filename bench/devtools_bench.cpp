// What the developer tools cost a frame, headless (the debug GUI lays out, nothing is drawn):
//   BM_ToolsClosed        the tools a developer build carries (debug panel, component window),
//                         both closed: the debug GUI's empty frame plus the tap check
//   BM_DebugPanelOpen     the panel open: frame-time label and the three buttons
//   BM_LevelListOpen      the panel with its level list (49 buttons in a scroll view)
//   BM_ComponentWindow    the component window on a UI object (its registered fields as widgets)
// Counters: allocs (C++ allocations) per frame once steady.
//   build/release/bench_devtools_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/assets/component_registry.h"
#include "engine/core/find_objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_registration.h"
#include "game/devtools/component_tuner.h"
#include "game/devtools/devtools_registration.h"
#include "game/devtools/devtools_startup.h"
#include "game/devtools/ravo_debug.h"

namespace
{
std::atomic<int64_t> g_allocations{0};
} // namespace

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
enum class Shown
{
    Nothing,
    Panel,
    LevelList,
    Components
};

void RunFrames(benchmark::State& state, Shown shown)
{
    auto& reg = engine::ComponentRegistry::Instance();
    engine::RegisterUiComponents(reg);
    RegisterDevtoolsComponents(reg);
    engine::World w;
    AddDevtoolsStartup(w);
    auto* panel = w.FindObjectOfType<Ravo::RavoDebug>();
    auto* tuner = w.FindObjectOfType<ComponentTuner>();
    if (!panel || !tuner) {
        state.SkipWithError("not a developer build");
        return;
    }
    engine::Canvas& canvas = engine::ui::CreateCanvas(w, "Canvas");
    engine::Text& label = engine::ui::CreateText(canvas.transform(), "Label", "LEVEL 1");
    if (shown == Shown::Panel || shown == Shown::LevelList) panel->Open();
    panel->levelListVisible = shown == Shown::LevelList;
    tuner->visible = shown == Shown::Components;
    tuner->Select(&label.gameObject());
    for (int i = 0; i < 120; ++i) w.Step(1.f / 60); // steady: windows made, buffers grown
    int64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load();
        w.Step(1.f / 60);
        allocs += g_allocations.load() - before;
        ++frames;
    }
    state.counters["allocs"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}

void BM_ToolsClosed(benchmark::State& state) { RunFrames(state, Shown::Nothing); }
void BM_DebugPanelOpen(benchmark::State& state) { RunFrames(state, Shown::Panel); }
void BM_LevelListOpen(benchmark::State& state) { RunFrames(state, Shown::LevelList); }
void BM_ComponentWindow(benchmark::State& state) { RunFrames(state, Shown::Components); }
} // namespace

BENCHMARK(BM_ToolsClosed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DebugPanelOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelListOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComponentWindow)->Unit(benchmark::kMicrosecond);
