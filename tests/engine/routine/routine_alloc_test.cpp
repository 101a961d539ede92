// Starting, resuming and ending routines in steady frames must not allocate (pooled frames and
// states): a counting operator new over this binary, read only inside the measured stretch.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/world.h"
#include "engine/routine/routine_system.h"
#include "support/counting_new.h"

using namespace engine;

namespace
{
struct Runner : Component
{
    float angle = 0;
    bool pressed = false;
    RoutineHandle sweep;
    Routine Sweep()
    {
        for (;;) {
            angle += 1;
            if (angle > 80) co_await WaitForSeconds(0.05f);
            co_await WaitForEndOfFrame();
        }
    }
    Routine Blink()
    {
        co_await WaitUntil([this] { return pressed; });
        co_await NextFrame();
    }
};
} // namespace

TEST(RoutineAllocations, SteadyFramesAllocateNothing)
{
    if (!LR_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    World w;
    std::vector<Runner*> runners;
    for (int i = 0; i < 8; ++i) runners.push_back(&w.CreateObject("runner").AddComponent<Runner>());
    // Each frame one runner's sweep is stopped and started again (a press), and a short routine comes and goes.
    auto frame = [&](int i) {
        Runner& r = *runners[i % runners.size()];
        r.sweep.Stop();
        r.angle = 0;
        r.sweep = StartRoutine(r, r.Sweep());
        StartRoutine(r, r.Blink());
        r.pressed = i % 3 == 0;
        w.Step(1.f / 60);
    };
    for (int i = 0; i < 240; ++i) frame(i); // the pattern repeats every 24 frames: reach its peak first
    const long before = g_allocations.load();
    for (int i = 0; i < 600; ++i) frame(i);
    EXPECT_EQ(g_allocations.load() - before, 0) << "allocations in 600 steady frames";
}
