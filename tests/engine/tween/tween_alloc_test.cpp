// Steady-state stepping must not allocate: a counting operator new over the whole binary,
// read only inside the measured stretch. Sanitizer builds keep their own allocator (and skip).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/world.h"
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
