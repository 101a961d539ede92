#include "engine/app/render_scale.h"

#include <algorithm>
#include <cmath>

namespace engine
{
float RenderScale::Update(double interval, double budget)
{
    if (!(interval > 0) || !std::isfinite(interval) || !(budget > 0)) return Scale();
    // A stall of the whole machine (a page switch, a debugger) says nothing about the pixels.
    interval = std::min(interval, budget * 4);
    sinceUp_ += interval;
    sum_ += interval;
    if (++frames_ < kWindow) return Scale();
    const double mean = sum_ / kWindow;
    const double seconds = sum_;
    frames_ = 0;
    sum_ = 0;
    const int last = static_cast<int>(kSteps.size()) - 1;
    if (mean > budget * kLong) {
        onTime_ = 0;
        if (step_ < last) {
            if (sinceUp_ < kProbeSeconds) upDelay_ = std::min(upDelay_ * 2, kMaxUpDelay);
            ++step_;
        }
    } else if (mean <= budget * kOnTime) {
        onTime_ += seconds;
        if (step_ > 0 && onTime_ >= upDelay_) {
            --step_;
            onTime_ = 0;
            sinceUp_ = 0;
        }
    } else {
        onTime_ = 0; // in between: hold
    }
    return Scale();
}
} // namespace engine
