#pragma once
// Turns a web page's events into the input system's raw events: touches (each finger a pointer
// of its own), the mouse (the primary pointer), keys by their DOM names (the space bar also
// presses the primary pointer, Escape and the browser's back are the back key). Positions
// arrive in CSS pixels of the canvas and become drawable pixels with the origin at the
// bottom-left. Plain code with no browser in it, so the desktop tests check it too.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/input/raw_input_event.h"

namespace engine
{
class InputSystem;

class PageInput
{
public:
    static constexpr int64_t kSpacePointerId = 1000; ///< the space bar's stand-in for a finger

    /// The canvas's size in CSS pixels and its drawing buffer's in device pixels.
    void SetMetrics(double cssWidth, double cssHeight, int pixelWidth, int pixelHeight);

    enum class Touch
    {
        Start,
        Move,
        End,
        Cancel
    };
    /// One changed touch: the browser's identifier of the finger and where it is on the canvas.
    void OnTouch(Touch phase, int64_t identifier, double cssX, double cssY, InputSystem& input);
    /// Mouse buttons (DOM numbering: 0 left, 1 middle, 2 right) and moves.
    void OnMouseButton(bool down, int domButton, double cssX, double cssY, InputSystem& input);
    void OnMouseMove(double cssX, double cssY, InputSystem& input);
    /// A key by its DOM KeyboardEvent.key; repeats are dropped. True when the game uses the key.
    bool OnKey(bool down, std::string_view domKey, bool repeat, InputSystem& input);
    /// The browser's back (history) or a phone's back button: Escape pressed and released.
    void OnBack(InputSystem& input);
    /// The page went away (hidden, blurred): every finger and key is let go.
    void ReleaseAll(InputSystem& input);

    /// The game's key for a DOM KeyboardEvent.key value; KeyCode::None for keys it has no use for.
    static KeyCode KeyFromDom(std::string_view domKey);
    Vector2 ToDrawable(double cssX, double cssY) const;

private:
    int64_t FingerSlot(int64_t identifier, bool create);

    double cssW_ = 1, cssH_ = 1;
    int pixelW_ = 1, pixelH_ = 1;
    Vector2 mouse_{0, 0};
    bool mouseSeen_ = false;
    bool spaceDown_ = false;
    int mouseButtons_ = 0;         ///< bits of the buttons held
    std::vector<int64_t> fingers_; ///< slot -> the browser's identifier
    std::vector<bool> fingerLive_;
    std::vector<KeyCode> keysDown_;
};
} // namespace engine
