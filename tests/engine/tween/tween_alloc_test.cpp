// Steady-state stepping must not allocate: a counting operator new over the whole binary,
// read only inside the measured stretch. Sanitizer builds keep their own allocator (and skip).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "support/counting_new.h"

using namespace engine;

TEST(TweenAllocations, SteadyFramesAllocateNothing)
{
    if (!LR_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    World w;
    std::vector<float> values(1000, 0.f);
    for (std::size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1, 0.5f + 0.001f * i).SetLoops(-1, LoopType::Yoyo);
    }
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 100; ++i) {
        auto& o = w.CreateObject("o");
        objs.push_back(&o);
        Tweens::LocalMove(o.transform(), {1, 2, 3}, 0.7f).SetLoops(-1, LoopType::Yoyo);
        Tweens::LocalRotate(o.transform(), {0, 0, 360}, 1.f, RotateMode::FastBeyond360).SetRelative().SetLoops(-1);
    }
    int calls = 0;
    Tweens::DelayedCall(0.25f, [&calls] { ++calls; }).SetLoops(-1);
    Tweens::Sequence()
        .Append(Tweens::LocalMoveX(objs[0]->transform(), 5, 0.8f))
        .AppendInterval(1)
        .Append(Tweens::LocalMoveX(objs[0]->transform(), 0, 0.8f))
        .AppendInterval(1)
        .SetLoops(-1);
    // Short tweens made and ended every frame (a jump, a fade) reuse pooled records.
    float jump = 0;
    auto churn = [&] {
        TweenHandle h = Tweens::Virtual(0, 1, 0.05f, [&jump](float t) { jump = t; }).SetEase(Ease::Linear);
        Tweens::DelayedCall(0.1f, [&jump] { jump = 0; });
        return h;
    };
    for (int i = 0; i < 30; ++i) {
        churn();
        w.Step(1.f / 60);
    }
    const long before = g_allocations.load();
    for (int i = 0; i < 600; ++i) {
        TweenHandle h = churn();
        if (i % 7 == 0) h.Kill();
        w.Step(1.f / 60);
    }
    const long during = g_allocations.load() - before;
    EXPECT_EQ(during, 0) << "allocations in 600 steady frames";
    EXPECT_GT(calls, 30);
}

// Sequences made and ended during play (a knock-down's shake, a moving obstacle's loop, a popup)
// come from a pool of their own with their item lists kept: from the first frame, and once the
// pool has grown to the most alive at once, for ever after.
TEST(TweenAllocations, SequencesMadeAndEndedEveryFrameAllocateNothing)
{
    if (!LR_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    World w;
    auto& o = w.CreateObject("o");
    Transform& t = o.transform();
    int calls = 0;
    // Up to kSequenceItems items: a move, a wait, a call, a move back, a wait.
    auto make = [&] {
        return Tweens::Sequence()
            .Append(Tweens::LocalMoveX(t, 1, 0.05f))
            .AppendInterval(0.02f)
            .AppendCallback([&calls] { ++calls; })
            .Append(Tweens::LocalMoveX(t, 0, 0.05f))
            .AppendInterval(0.02f);
    };
    std::vector<SequenceHandle> alive;
    alive.reserve(64);
    w.System<TweenSystem>(); // the system itself is made on first use
    const long before = g_allocations.load();
    for (int i = 0; i < 20; ++i) alive.push_back(make()); // within the pool a world starts with
    for (SequenceHandle& s : alive) s.Kill();
    alive.clear();
    w.Step(1.f / 60);
    EXPECT_EQ(g_allocations.load() - before, 0) << "the first sequences of a world";

    // Beyond the first pool: more alive at once than it holds, then made and ended every frame.
    for (std::size_t i = 0; i < TweenSystem::kPooledSequences + 10; ++i) alive.push_back(make());
    w.Step(1.f / 60);
    for (SequenceHandle& s : alive) s.Kill();
    alive.clear();
    w.Step(1.f / 60);
    const long warm = g_allocations.load();
    for (int frame = 0; frame < 300; ++frame) {
        for (int k = 0; k < 3; ++k) alive.push_back(make());
        if (frame % 2 == 0) alive[0].Kill(); // some are cut short, the rest play out
        w.Step(1.f / 60);
        if (alive.size() > 30) alive.erase(alive.begin(), alive.begin() + 3);
    }
    EXPECT_EQ(g_allocations.load() - warm, 0) << "allocations in 300 frames of sequences";
    EXPECT_GT(calls, 300);
    EXPECT_LE(w.System<TweenSystem>().RecordsInUse(), 200u);
}
