#pragma once
// Wall-clock pacing of a real-time frame loop: measures how long each frame took and sleeps out
// the rest of the frame period, keeping the average rate on target when single frames run late.
#include <chrono>

namespace engine
{
class FramePacer
{
public:
    using Clock = std::chrono::steady_clock;

    /// defaultFrameTime: seconds per frame while Time::TargetFrameRate is not positive (0: no pacing).
    explicit FramePacer(float defaultFrameTime) : defaultFrameTime_(defaultFrameTime) {}

    /// Seconds since the previous frame began (the frame period on the first call). Once per frame.
    float BeginFrame();
    /// Sleeps until the current frame's period is over.
    void EndFrame();
    /// Seconds per frame: 1 / Time::TargetFrameRate() when positive, else the default frame time.
    double FramePeriod() const;

private:
    float defaultFrameTime_;
    bool started_ = false;
    Clock::time_point frameStart_{};
    Clock::time_point deadline_{}; ///< when the current frame's period ends
};
} // namespace engine
