#pragma once
// A producer of raw input (the SDL window, a script, an autopilot). The input system polls
// every source once at the start of each frame, before it computes touch phases.
//
// A platform that pumps its own event loop (SDL) may instead push events straight into
// InputSystem::Push between frames; both land in the same queue, in arrival order. Such a
// source should flip y to the bottom-left origin, map the Android back button to
// KeyCode::Escape, drop key repeats, and drop the mouse events SDL synthesises from touches.
#include <cstdint>
#include <vector>

#include "engine/input/raw_input_event.h"

namespace engine
{
struct InputFrame
{
    int64_t frame = 0; ///< Time::FrameCount() of the frame being started (1 for the first)
    double time = 0;   ///< Time::RealtimeSinceStartup() at that frame, seconds
};

class InputSource
{
public:
    virtual ~InputSource() = default;
    /// Appends the events that belong to this frame.
    virtual void Poll(const InputFrame& frame, std::vector<RawInputEvent>& out) = 0;
};
} // namespace engine
