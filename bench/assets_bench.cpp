// Copy cost of content: Instantiate of a 50-node prefab with 3 components per node (target:
// at most 60 us in a Release build), a copy of the same tree alive in the world, and parsing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/world.h"

using namespace engine;

namespace
{
class Spin : public Component
{
public:
    float speed = 0;
    Vector3 axis{0, 1, 0};
    bool local = true;
};

class Tint : public Component
{
public:
    Color color;
    std::string label;
};

// Holds a reference to an object and one to a component, so the prefab covers both kinds as well
// as plain values.
class Link : public Component
{
public:
    Ref<SceneObject> target;
    Ref<Spin> spin;
    int order = 0;
};

// The names given here must match the "type" strings in MakeDoc.
void Register()
{
    auto& reg = ComponentRegistry::Instance();
    reg.Register<Spin>("BenchSpin").LR_FIELD(Spin, speed).LR_FIELD(Spin, axis).LR_FIELD(Spin, local);
    reg.Register<Tint>("BenchTint").LR_FIELD(Tint, color).LR_FIELD(Tint, label);
    reg.Register<Link>("BenchLink").LR_FIELD(Link, target).LR_FIELD(Link, spin).LR_FIELD(Link, order);
}

// Root with 7 branches of 7 leaves: 1 + 7 + 42 = 50 nodes, each with Spin, Tint and Link;
// every Link points at the root's first branch.
nlohmann::json MakeDoc()
{
    // The index varies the values from node to node: i = 3 gives x = 3, a y rotation of 30, speed
    // 1.5 and order 3.
    auto node = [](const std::string& name, int i) {
        return nlohmann::json{
            {"name", name},
            {"position", {i, 0, 0}},
            {"rotation", {0, i * 10, 0}},
            {"components",
             {{{"type", "BenchSpin"}, {"speed", i * 0.5}, {"axis", {0, 1, 0}}},
              {{"type", "BenchTint"}, {"color", "#FF8000"}, {"label", "part"}},
              {{"type", "BenchLink"}, {"target", "B0"}, {"spin", "B0"}, {"order", i}}}},
        };
    };
    nlohmann::json root = node("Root", 0);
    // Numbers the nodes in depth-first order after the root's 0: B0 is 1, its leaves are 2 to 7,
    // B1 is 8, and the last leaf is 49.
    int n = 1;
    for (int b = 0; b < 7; ++b) {
        nlohmann::json branch = node("B" + std::to_string(b), n++);
        // Six leaves per branch. Leaf names repeat under every branch, but "B0", the name the
        // links use, occurs once.
        for (int l = 0; l < 6; ++l) branch["children"].push_back(node("L" + std::to_string(l), n++));
        // Stores a copy of the branch, so its leaves have to be added before this line.
        root["children"].push_back(branch);
    }
    return root;
}

const Prefab& BenchPrefab()
{
    // Kept to the end of the process (prototypes must not outlive the handle table at exit).
    static Prefab* p = [] {
        // Registration comes before Parse, because the document refers to the component types by
        // name. The static initialiser runs both once, however many benchmarks ask for the prefab.
        Register();
        return Prefab::Parse(MakeDoc(), "Bench.json").release();
    }();
    return *p;
}

void BM_InstantiatePrefab50x3(benchmark::State& state)
{
    const Prefab& prefab = BenchPrefab();
    // Checked before timing, since a prefab with missing nodes or rejected components would give a
    // figure for a different amount of work.
    if (prefab.NodeCount() != 50 || !prefab.Errors().empty()) {
        state.SkipWithError("bench prefab is not 50 clean nodes");
        return;
    }
    // Instantiate is not told which world to use, yet the copies are destroyed through this one,
    // so it has to exist before the first copy is made.
    World w;
    std::vector<SceneObject*> made;
    made.reserve(256);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        SceneObject& o = Instantiate(prefab);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(&o);
        // Manual time is given in seconds and covers the Instantiate call alone, leaving out the
        // bookkeeping and the clean-up below.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        made.push_back(&o);
        // At the peak 256 copies of 50 nodes are alive, 12,800 in all. The list is cleared right
        // after the destruction because its pointers are then stale.
        if (made.size() == 256) { // keep the world small; not timed
            for (SceneObject* m : made) w.DestroyImmediate(m);
            made.clear();
            w.Step(1.f / 60);
        }
    }
    state.counters["nodes"] = static_cast<double>(prefab.NodeCount());
}
BENCHMARK(BM_InstantiatePrefab50x3)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_InstantiateLive50x3(benchmark::State& state)
{
    const Prefab& prefab = BenchPrefab();
    World w;
    // Kept out of the list below, so the batch clean-up never destroys the tree being copied.
    SceneObject& original = Instantiate(prefab);
    std::vector<SceneObject*> made;
    made.reserve(256);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        SceneObject& o = Instantiate(original);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        made.push_back(&o);
        if (made.size() == 256) {
            for (SceneObject* m : made) w.DestroyImmediate(m);
            made.clear();
            w.Step(1.f / 60);
        }
    }
}
BENCHMARK(BM_InstantiateLive50x3)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ParsePrefab50x3(benchmark::State& state)
{
    // Called for its side effect: it registers the component types, which matters when this
    // benchmark is run on its own through a filter.
    BenchPrefab();
    // Built once outside the loop. Parse receives a ready JSON value, so reading JSON text is not
    // part of the figure.
    const nlohmann::json doc = MakeDoc();
    for (auto _ : state) {
        // The result is released at the end of each iteration, so the time includes destroying the
        // prefab as well as building it.
        auto p = Prefab::Parse(doc, "Bench.json");
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(BM_ParsePrefab50x3)->Unit(benchmark::kMicrosecond);
} // namespace
