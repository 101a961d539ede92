// The window's frame figures say what they measure: the wall time of each frame's work and the
// main thread's CPU time, taken from the thread's CPU clock.
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "support/gl_window_fixture.h"

using namespace gltest;

namespace
{
class WindowFrameTimes : public GlWindowTest
{};
} // namespace

TEST_F(WindowFrameTimes, AFrameThatWaitsTakesWallTimeButNoCpuTime)
{
    CameraAlongX();
    Frames(2); // the first frames of a window build its GL programs
    RunOptions o;
    o.maxFrames = 4;
    o.realTime = false;
    // Each frame's work waits 30 ms without using the processor.
    o.beforeFrame = [](World&, int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    engine::LogCapture log;
    ASSERT_FALSE(platform->Run(world(), o).failed);
    const FrameTimes& t = platform->Times();
    ASSERT_EQ(t.Frames(), 4);
    EXPECT_GE(t.MeanWorkMs(), 30);
    EXPECT_LT(t.MeanCpuMs(), 15) << "the wait is wall time, not CPU time";
    EXPECT_GT(t.MeanCpuMs(), 0) << "a frame's own work does use some";
    EXPECT_TRUE(log.Contains("ms wall time of work per frame"));
    EXPECT_TRUE(log.Contains("ms main-thread CPU time per frame"));
}
