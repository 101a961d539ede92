#pragma once
// What an input source reports: pointer and key transitions, in the order they happened.
// The input system turns them into touches with phases and key states at the next frame start.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace engine
{
/// Pointer id of the mouse in raw events; fingers use ids >= 0 chosen by the source.
constexpr int64_t kMousePointerId = -1;

struct RawInputEvent
{
    enum class Kind : uint8_t
    {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        KeyDown,
        KeyUp
    };
    Kind kind = Kind::PointerMove;
    int64_t pointerId = 0;  ///< source's id of the finger, or kMousePointerId
    int button = 0;         ///< mouse button (0 left, 1 right, 2 middle); fingers use 0
    Vector2 position{0, 0}; ///< screen pixels, origin bottom-left, y up
    KeyCode key = KeyCode::None;

    static RawInputEvent Pointer(Kind k, int64_t id, Vector2 pos, int button = 0)
    {
        RawInputEvent e;
        e.kind = k;
        e.pointerId = id;
        e.position = pos;
        e.button = button;
        return e;
    }
    static RawInputEvent Key(Kind k, KeyCode key)
    {
        RawInputEvent e;
        e.kind = k;
        e.key = key;
        return e;
    }
    bool IsPointer() const { return kind <= Kind::PointerCancel; }
};
} // namespace engine
