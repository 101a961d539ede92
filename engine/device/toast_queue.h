#pragma once
// Short on-screen messages shown one after another, each for its duration in real time (so a
// paused game still clears them), for the UI to draw.
#include <deque>
#include <string>

namespace engine
{
struct Toast
{
    std::string text;
    double start = 0; ///< real seconds when it shows
    double end = 0;   ///< real seconds when it goes
};

class ToastQueue
{
public:
    static constexpr float kShort = 2.0f; ///< seconds
    static constexpr float kLong = 3.5f;
    static constexpr std::size_t kMaxQueued = 16; ///< further messages are dropped

    /// Queues a message; it shows once those before it have gone. False when dropped.
    bool Show(std::string text, float seconds, double now);
    /// The message on screen at `now`, or none; drops the ones that have expired.
    const Toast* Current(double now);
    std::size_t Count() const { return toasts_.size(); }
    void Clear() { toasts_.clear(); }

private:
    std::deque<Toast> toasts_;
};
} // namespace engine
