// The headless platform: frame counts, quitting, the clock it advances, pacing and failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/app/headless_platform.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

using namespace engine;

namespace
{
/// Counts its updates; asks the world to quit at the given one, or throws there.
struct FrameProbe : Component
{
    int updates = 0;
    int quitAt = -1;
    int throwAt = -1;
    void Update() override
    {
        ++updates;
        if (updates == quitAt) world().RequestQuit();
        if (updates == throwAt) throw std::runtime_error("probe broke");
    }
};

double WallSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
} // namespace

TEST(HeadlessPlatform, RunsExactlyTheFramesAsked)
{
    for (int64_t frames : {0, 1, 7, 600}) {
        World w;
        auto& probe = w.CreateObject("probe").AddComponent<FrameProbe>();
        RunOptions options;
        options.maxFrames = frames;
        const RunResult r = HeadlessPlatform().Run(w, options);
        EXPECT_EQ(r.frames, frames);
        EXPECT_FALSE(r.quitRequested);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(probe.updates, frames);
        EXPECT_EQ(Time::FrameCount(), frames);
    }
}

TEST(HeadlessPlatform, StopsOnTheFrameThatRequestsQuit)
{
    World w;
    auto& probe = w.CreateObject("probe").AddComponent<FrameProbe>();
    probe.quitAt = 42;
    RunOptions options; // no frame limit: only the quit ends the run
    const RunResult r = HeadlessPlatform().Run(w, options);
    EXPECT_TRUE(r.quitRequested);
    EXPECT_EQ(r.frames, 42);
    EXPECT_EQ(probe.updates, 42);
}

TEST(HeadlessPlatform, QuitBeforeRunStepsNothing)
{
    World w;
    auto& probe = w.CreateObject("probe").AddComponent<FrameProbe>();
    w.RequestQuit();
    RunOptions options;
    options.maxFrames = 10;
    const RunResult r = HeadlessPlatform().Run(w, options);
    EXPECT_TRUE(r.quitRequested);
    EXPECT_EQ(r.frames, 0);
    EXPECT_EQ(probe.updates, 0);
}

TEST(HeadlessPlatform, FixedFrameTimeAdvancesTheRealClock)
{
    struct Case
    {
        float frameTime;
        int frames;
    };
    // 0.5 s frames are above the cap of one frame's scaled step: real time still moves the whole way.
    for (const Case c : {Case{1.f / 60.f, 600}, Case{0.25f, 8}, Case{0.5f, 4}}) {
        World w;
        RunOptions options;
        options.maxFrames = c.frames;
        options.frameTime = c.frameTime;
        HeadlessPlatform().Run(w, options);
        EXPECT_NEAR(Time::RealtimeSinceStartup(), c.frames * static_cast<double>(c.frameTime), 1e-4);
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), std::min(c.frameTime, Time::MaximumDeltaTime()));
    }
}

TEST(HeadlessPlatform, IgnoresTheTargetFrameRate)
{
    World w;
    Time::SetTargetFrameRate(2); // paced, 20 frames would take ten seconds
    RunOptions options;
    options.maxFrames = 20;
    const auto start = std::chrono::steady_clock::now();
    HeadlessPlatform().Run(w, options);
    EXPECT_LT(WallSeconds(start), 5.0);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 20 / 60.0, 1e-4) << "the fixed frame time, not the target rate";
}

TEST(HeadlessPlatform, RealTimeModePacesToTheTargetFrameRate)
{
    World w;
    Time::SetTargetFrameRate(50);
    RunOptions options;
    options.maxFrames = 6;
    options.realTime = true;
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = HeadlessPlatform().Run(w, options);
    const double wall = WallSeconds(start);
    EXPECT_EQ(r.frames, 6);
    // Sleeps never end early: six 20 ms periods take at least 120 ms.
    EXPECT_GE(wall, 0.12 - 1e-3);
    // Frames are stepped by measured time: the clock moved by about the wall time (the first frame one period).
    EXPECT_GE(Time::RealtimeSinceStartup(), 0.1 - 1e-3);
    EXPECT_LE(Time::RealtimeSinceStartup(), wall + 0.02 + 1e-3);
}

TEST(HeadlessPlatform, BeforeFrameSeesEachFrameIndexBeforeItsStep)
{
    World w;
    auto& probe = w.CreateObject("probe").AddComponent<FrameProbe>();
    std::vector<int64_t> seen;
    std::vector<int> updatesBefore;
    RunOptions options;
    options.maxFrames = 4;
    options.beforeFrame = [&](World&, int64_t frame) {
        seen.push_back(frame);
        updatesBefore.push_back(probe.updates);
    };
    HeadlessPlatform().Run(w, options);
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(updatesBefore, (std::vector<int>{0, 1, 2, 3}));
}

TEST(HeadlessPlatform, AnErrorEscapingAFrameStopsTheLoopAndIsLogged)
{
    World w;
    auto& probe = w.CreateObject("probe").AddComponent<FrameProbe>();
    probe.throwAt = 3;
    LogCapture log;
    RunOptions options;
    options.maxFrames = 10;
    const RunResult r = HeadlessPlatform().Run(w, options);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.frames, 2) << "the frame that failed is not counted";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "probe broke"));
}

TEST(HeadlessPlatform, UnusableFrameTimeFallsBackToOneSixtieth)
{
    for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        World w;
        LogCapture log;
        RunOptions options;
        options.maxFrames = 60;
        options.frameTime = bad;
        const RunResult r = HeadlessPlatform().Run(w, options);
        EXPECT_EQ(r.frames, 60);
        EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-4);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
}
