#pragma once
// Clocks of the frame loop. Scaled time drives motion and tweens; unscaled and real time
// run on when the time scale is 0 (pauses, ads); level time restarts when a unit that
// resets the level clock (the race) has loaded.
#include <cstdint>

namespace engine
{
namespace detail
{
struct TimeState
{
    float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0, smoothUnscaledDeltaTime = 0;
    float timeScale = 1, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.f / 3.f;
    double time = 0, unscaledTime = 0, realtime = 0, levelLoadTime = 0;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};
} // namespace detail

class Time
{
public:
    static float DeltaTime() { return s.deltaTime; }                 ///< scaled, seconds
    static float UnscaledDeltaTime() { return s.unscaledDeltaTime; } ///< seconds
    static float SmoothDeltaTime() { return s.smoothDeltaTime; }     ///< smoothed scaled frame time
    /// Smoothed frame time that runs on at time scale 0 (UI animations during a pause).
    static float SmoothUnscaledDeltaTime() { return s.smoothUnscaledDeltaTime; }
    static float TimeScale() { return s.timeScale; }
    static void SetTimeScale(float scale) { s.timeScale = scale < 0 ? 0 : scale; }
    static double Now() { return s.time; } ///< scaled seconds since start
    static double UnscaledTime() { return s.unscaledTime; }
    static double RealtimeSinceStartup() { return s.realtime; } ///< the platform clock
    static float TimeSinceLevelLoad() { return static_cast<float>(s.time - s.levelLoadTime); }
    static int64_t FrameCount() { return s.frameCount; }
    static float FixedDeltaTime() { return s.fixedDeltaTime; } ///< 1/50 s by default
    static void SetFixedDeltaTime(float dt) { s.fixedDeltaTime = dt; }
    static float MaximumDeltaTime() { return s.maximumDeltaTime; } ///< cap of one frame's scaled step
    static int TargetFrameRate() { return s.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s.targetFrameRate = fps; }
    static bool InFixedStep() { return s.inFixedStep; }

    // Driven by the world's frame loop.
    static void Reset();
    static void BeginFrame(float realDelta);
    static void MarkLevelLoaded() { s.levelLoadTime = s.time; }
    static void SetInFixedStep(bool v) { s.inFixedStep = v; }
    /// During a fixed step DeltaTime reads the fixed step.
    static void SetDeltaOverride(float dt) { s.deltaTime = dt; }

private:
    using State = detail::TimeState;
    static inline State s{};
};
} // namespace engine
