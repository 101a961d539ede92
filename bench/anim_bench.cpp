// Animation cost of a race's field: 9 runners, each a model of 10 parts moved by the animator
// every frame. Target: all 9 together within 5 us per frame in a Release build.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/app_paths.h"
#include "engine/core/world.h"

using namespace engine;

namespace
{
constexpr int kRunners = 9;
constexpr float kFrame = 1.f / 60.f;
// Parents come before their children, because Field looks up each parent by path while it builds
// the tree: "Body/LegFL" has to exist before "Body/LegFL/Foot". Gallop also depends on this order,
// through its fixed count of 10 and its test for index 3, the tail.
const char* kParts[] = {"Body",       "Body/Head",  "Body/Neck",  "Body/Tail",       "Body/LegFL",
                        "Body/LegFR", "Body/LegBL", "Body/LegBR", "Body/LegFL/Foot", "Body/LegBR/Foot"};

// A gallop driving all ten parts: a swing per leg and foot, bob and pitch on the body, head,
// neck and tail sway.
std::shared_ptr<AnimatorController> Gallop()
{
    nlohmann::json channels = nlohmann::json::array();
    // One rotation channel per part. The tail swings about y and the others about z, and the phase
    // grows by 0.1 per part, from 0 for Body to 0.9 for Body/LegBR/Foot, so the parts do not move
    // in step.
    for (int i = 0; i < 10; ++i)
        channels.push_back({{"part", kParts[i]},
                            {"property", "rotation"},
                            {"axis", i == 3 ? "y" : "z"},
                            {"curve", "sine"},
                            {"amplitude", 30},
                            {"frequency", 2.5},
                            {"phase", 0.1 * i}});
    // Body gets a second channel, on position, which brings the clip to 11 channels for 10 parts.
    channels.push_back({{"part", "Body"},
                        {"property", "position"},
                        {"axis", "y"},
                        {"curve", "bounce"},
                        {"amplitude", 0.25},
                        {"frequency", 1.25}});
    // Field never calls Play, so the document has to name its starting state. The clips form an
    // object keyed by name, while the extra braces make the states an array of one object. The
    // state's clip must match the key "run" exactly; "Run" is the state's name.
    const nlohmann::json doc = {
        {"defaultState", "Run"},
        {"clips", {{"run", {{"duration", 0.4}, {"loop", true}, {"channels", channels}}}}},
        {"states", {{{"name", "Run"}, {"clip", "run"}}}},
    };
    return AnimatorController::FromJson(doc, "bench");
}

// The animators are raw pointers to components on objects in world, so they are usable only as
// long as the Field is.
struct Field
{
    World world;
    std::vector<Animator*> animators;

    // Every runner is given the same controller, so the document is turned into a controller once,
    // not nine times.
    explicit Field(std::shared_ptr<const AnimatorController> controller)
    {
        for (int r = 0; r < kRunners; ++r) {
            auto& root = world.CreateObject("Runner");
            root.transform().SetPosition({float(r) * 3, 2.4f, 0});
            for (const char* path : kParts) {
                std::string p(path);
                // Splits at the last slash: "Body/LegFL/Foot" gives the parent path "Body/LegFL",
                // searched from the runner's root, and the object name "Foot". "Body" has no
                // slash, so it keeps its whole name and hangs directly under the root.
                const auto slash = p.rfind('/');
                Transform* parent =
                    slash == std::string::npos ? &root.transform() : root.transform().Find(p.substr(0, slash));
                world.CreateObject(p.substr(slash == std::string::npos ? 0 : slash + 1), parent);
            }
            auto& a = root.AddComponent<Animator>();
            a.SetController(controller);
            animators.push_back(&a);
        }
    }
};

// Steps the AnimationSystem directly instead of the whole World, so the rest of a frame's work
// stays out of the figure.
void BM_NineRunnersTenParts(benchmark::State& state)
{
    Field field(Gallop());
    auto& system = AnimationSystem::Of(field.world);
    for (auto _ : state) {
        system.Step(kFrame, kFrame);
        // Nothing here reads the animated pose, so this makes the compiler treat memory as
        // observed and keep the writes.
        benchmark::ClobberMemory();
    }
    // Items per second therefore counts runners, while the time per iteration still covers all
    // nine together.
    state.SetItemsProcessed(state.iterations() * kRunners);
}
BENCHMARK(BM_NineRunnersTenParts);

// The same field with the world matrices read back, as rendering does after animation.
void BM_NineRunnersWithWorldMatrices(benchmark::State& state)
{
    Field field(Gallop());
    auto& system = AnimationSystem::Of(field.world);
    for (auto _ : state) {
        system.Step(kFrame, kFrame);
        // Reads one foot per runner, three levels below the root, not all ten parts. The lookup by
        // path is inside the loop too, so its cost is part of the figure.
        for (Animator* a : field.animators)
            benchmark::DoNotOptimize(a->transform().Find("Body/LegFL/Foot")->LocalToWorld());
    }
}
BENCHMARK(BM_NineRunnersWithWorldMatrices);

// The sample runner controller's run state (seven parts).
void BM_NineRunnersSampleController(benchmark::State& state)
{
    // Set before Load, which is given a name relative to the assets folder.
    AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    auto controller = AnimatorController::Load("Animators/Runner");
    if (!controller) {
        // SkipWithError marks the run as failed but does not leave the function, so the return is
        // what keeps the null controller from being used.
        state.SkipWithError("assets/Animators/Runner.json missing");
        return;
    }
    World world;
    std::vector<Animator*> animators;
    for (int r = 0; r < kRunners; ++r) {
        auto& root = world.CreateObject("Runner");
        // This tree has a Model level between the runner and Body, unlike Field's. Body and its
        // six children make the seven parts.
        auto& model = world.CreateObject("Model", &root.transform());
        auto& body = world.CreateObject("Body", &model.transform());
        for (const char* n : {"Head", "Tail", "LegFrontLeft", "LegFrontRight", "LegBackLeft", "LegBackRight"})
            world.CreateObject(n, &body.transform());
        auto& a = root.AddComponent<Animator>();
        a.SetController(controller);
        a.SetBool("auto_run", true);
        // The state is chosen by name here, where Field relies on its controller's default state.
        a.Play("Run");
        animators.push_back(&a);
    }
    auto& system = AnimationSystem::Of(world);
    for (auto _ : state) {
        system.Step(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NineRunnersSampleController);

// A frozen field (the jump tutorial): speed 0 costs next to nothing.
void BM_NineRunnersFrozen(benchmark::State& state)
{
    Field field(Gallop());
    for (Animator* a : field.animators) a->speed = 0;
    auto& system = AnimationSystem::Of(field.world);
    // One untimed step after the speeds are set, so any work done on a first step stays out of the
    // loop.
    system.Step(kFrame, kFrame);
    for (auto _ : state) {
        system.Step(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NineRunnersFrozen);
} // namespace
