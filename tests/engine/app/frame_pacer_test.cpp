// Real-time pacing: the frame period it keeps, and no burst of frames after a stall.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/app/frame_pacer.h"
#include "engine/core/time.h"

using namespace engine;
using namespace std::chrono_literals;

namespace
{
double SecondsOf(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST(FramePacer, PeriodFollowsTheTargetFrameRate)
{
    Time::Reset();
    FramePacer pacer(0.02f);
    EXPECT_DOUBLE_EQ(pacer.FramePeriod(), 0.02f) << "no target: the default frame time";
    Time::SetTargetFrameRate(30);
    EXPECT_DOUBLE_EQ(pacer.FramePeriod(), 1.0 / 30);
    Time::SetTargetFrameRate(0);
    EXPECT_DOUBLE_EQ(pacer.FramePeriod(), 0.02f);
    Time::Reset();
}

TEST(FramePacer, MeasuresFramesAndSleepsOutThePeriod)
{
    Time::Reset();
    FramePacer pacer(0.02f);
    EXPECT_FLOAT_EQ(pacer.BeginFrame(), 0.02f) << "the first frame counts one period";
    EXPECT_GE(SecondsOf([&] { pacer.EndFrame(); }), 0.02 - 1e-3);
    EXPECT_GE(pacer.BeginFrame(), 0.02f - 1e-3f);
}

TEST(FramePacer, AStallDoesNotCauseABurstOfFrames)
{
    Time::Reset();
    FramePacer pacer(0.02f);
    pacer.BeginFrame();
    std::this_thread::sleep_for(60ms); // three periods late
    pacer.EndFrame();
    EXPECT_GE(pacer.BeginFrame(), 0.06f - 1e-3f);
    // Catching up would return at once for the missed periods; the next frame gets a whole one.
    EXPECT_GE(SecondsOf([&] { pacer.EndFrame(); }), 0.02 - 2e-3);
}
