#pragma once
// What the frames of a windowed run took on the main thread: the wall time of each frame's work
// (logic and render submission, not the wait for vsync) and the CPU time the thread spent on it;
// and the wall time between frame starts (what the player sees, pacing and the wait for the
// picture included) in a fixed histogram, so percentiles come without storing frames or allocating.
#include <array>
#include <cstdint>

namespace engine
{
class FrameTimes
{
public:
    /// One frame: the wall and the main thread's CPU seconds of its work, and the wall seconds
    /// since the previous frame began (none for the first frame).
    void Add(double workSeconds, double cpuSeconds, double intervalSeconds);
    void SetWallSeconds(double s) { wallSeconds_ = s; }
    /// CPU seconds of every thread of the process over the run (the GL driver's included).
    void SetProcessCpuSeconds(double s) { processCpu_ = s; }

    int64_t Frames() const { return frames_; }
    double MeanWorkMs() const { return frames_ ? totalWork_ * 1000.0 / static_cast<double>(frames_) : 0; }
    double MaxWorkMs() const { return maxWork_ * 1000.0; }
    /// Main-thread CPU time of the frames' work (0 where the clock is unknown).
    double MeanCpuMs() const { return frames_ ? totalCpu_ * 1000.0 / static_cast<double>(frames_) : 0; }
    /// What a frame costs the machine: steadier than the frame rate on a machine shared with others.
    double ProcessCpuMsPerFrame() const { return frames_ ? processCpu_ * 1000.0 / static_cast<double>(frames_) : 0; }
    /// Frames per second over the run, from the first frame to the end of the last.
    double Fps() const { return wallSeconds_ > 0 ? static_cast<double>(frames_) / wallSeconds_ : 0; }
    /// The frame interval that `share` (0..1) of the intervals do not exceed, in ms (to 0.25 ms;
    /// intervals past the last bucket count as its upper edge).
    double IntervalPercentileMs(double share) const;

    static constexpr double kBucketMs = 0.25;
    static constexpr int kBuckets = 1000; ///< up to 250 ms

private:
    int64_t frames_ = 0, intervals_ = 0;
    double totalWork_ = 0, maxWork_ = 0, totalCpu_ = 0, wallSeconds_ = 0, processCpu_ = 0;
    std::array<int32_t, kBuckets + 1> histogram_{}; ///< the last bucket holds everything longer
};
} // namespace engine
