#include "engine/app/frame_times.h"

#include <algorithm>
#include <cmath>

namespace engine
{
void FrameTimes::Add(double workSeconds, double cpuSeconds, double intervalSeconds)
{
    ++frames_;
    totalWork_ += workSeconds;
    maxWork_ = std::max(maxWork_, workSeconds);
    totalCpu_ += cpuSeconds;
    if (!(intervalSeconds > 0)) return;
    const double bucket = std::ceil(intervalSeconds * 1000.0 / kBucketMs) - 1;
    ++histogram_[static_cast<std::size_t>(std::clamp(bucket, 0.0, static_cast<double>(kBuckets)))];
    ++intervals_;
}

double FrameTimes::IntervalPercentileMs(double share) const
{
    if (intervals_ == 0) return 0;
    const auto needed = static_cast<int64_t>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(intervals_)));
    int64_t seen = 0;
    for (int b = 0; b <= kBuckets; ++b) {
        seen += histogram_[static_cast<std::size_t>(b)];
        if (seen >= std::max<int64_t>(needed, 1)) return (std::min(b, kBuckets - 1) + 1) * kBucketMs;
    }
    return kBuckets * kBucketMs;
}
} // namespace engine
