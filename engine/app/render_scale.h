#pragma once
// The internal render scale of the 3D views in a real-time loop: when frames run long (the
// pixels cost too much for the machine) the views draw at a smaller share of the screen, in
// steps, and the UI stays sharp; after a long run of frames on time one step back up is tried,
// and a try that runs long again waits twice as long before the next. Fed with the interval
// between frame starts, so it sees what the player sees: pacing, vsync and the driver included.
#include <array>

namespace engine
{
class RenderScale
{
public:
    /// Shares of the screen's width and height, largest first.
    static constexpr std::array<float, 5> kSteps = {1.f, 0.85f, 0.72f, 0.6f, 0.5f};

    /// One frame: seconds since the previous frame began, and the frame time aimed at (1/60 s).
    /// Returns the scale for the next frame.
    float Update(double intervalSeconds, double budgetSeconds);
    float Scale() const { return kSteps[static_cast<std::size_t>(step_)]; }
    /// Seconds of frames on time before a step up is tried (doubles after each failed try).
    double UpDelay() const { return upDelay_; }

    static constexpr int kWindow = 20;         ///< frames averaged
    static constexpr double kLong = 1.25;      ///< a window this much over budget steps down
    static constexpr double kOnTime = 1.08;    ///< within this of the budget a window is on time
    static constexpr double kFirstUpDelay = 3; ///< seconds
    static constexpr double kMaxUpDelay = 60;  ///< seconds
    static constexpr double kProbeSeconds = 2; ///< a step down this soon after a step up: the try failed

private:
    int step_ = 0;
    int frames_ = 0;
    double sum_ = 0;       ///< of the window's intervals
    double onTime_ = 0;    ///< seconds of on-time windows in a row
    double sinceUp_ = 1e9; ///< seconds since the last step up
    double upDelay_ = kFirstUpDelay;
};
} // namespace engine
