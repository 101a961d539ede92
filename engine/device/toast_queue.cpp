#include "engine/device/toast_queue.h"

#include <algorithm>

namespace engine
{
bool ToastQueue::Show(std::string text, float seconds, double now)
{
    // Expired ones do not hold the new message back.
    while (!toasts_.empty() && toasts_.front().end <= now) toasts_.pop_front();
    if (toasts_.size() >= kMaxQueued) return false;
    const double start = toasts_.empty() ? now : std::max(now, toasts_.back().end);
    toasts_.push_back({std::move(text), start, start + std::max(seconds, 0.f)});
    return true;
}

const Toast* ToastQueue::Current(double now)
{
    while (!toasts_.empty() && toasts_.front().end <= now) toasts_.pop_front();
    if (toasts_.empty() || toasts_.front().start > now) return nullptr;
    return &toasts_.front();
}
} // namespace engine
