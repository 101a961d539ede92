#include "engine/app/frame_pacer.h"

#include <thread>

#include "engine/core/time.h"

namespace engine
{
double FramePacer::FramePeriod() const
{
    const int fps = Time::TargetFrameRate();
    return fps > 0 ? 1.0 / fps : static_cast<double>(defaultFrameTime_);
}

float FramePacer::BeginFrame()
{
    const Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        frameStart_ = now;
        deadline_ = now;
        const double period = FramePeriod();
        return static_cast<float>(period > 0 ? period : 0);
    }
    const float dt = std::chrono::duration<float>(now - frameStart_).count();
    frameStart_ = now;
    return dt;
}

void FramePacer::EndFrame()
{
    const double period = FramePeriod();
    if (period <= 0) return;
    const Clock::time_point now = Clock::now();
    deadline_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    // More than a frame behind (a hitch, a debugger stop): start afresh instead of rushing to catch up.
    if (deadline_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period)) < now)
        deadline_ = now;
    std::this_thread::sleep_until(deadline_);
}
} // namespace engine
