#pragma once
// One finger (or the mouse's left button) on the screen, as game code reads it each frame.
#include "engine/core/math.h"

namespace engine
{
enum class TouchPhase
{
    Began,      ///< went down this frame
    Moved,      ///< held and moved since the last frame
    Stationary, ///< held without motion since the last frame
    Ended,      ///< lifted this frame (the touch is gone next frame)
    Canceled    ///< taken away by the system this frame (focus lost); gone next frame
};

struct Touch
{
    int fingerId = -1;           ///< stable while the finger is down; the lowest free id is reused
    Vector2 position{0, 0};      ///< screen pixels, origin bottom-left, y up
    Vector2 deltaPosition{0, 0}; ///< pixels moved since the last frame (zero in Began)
    Vector2 startPosition{0, 0}; ///< where the finger went down
    TouchPhase phase = TouchPhase::Canceled;
    bool isMouse = false; ///< the mouse's left button standing in for a finger

    bool Ending() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};
} // namespace engine
