#pragma once
// Turns SDL's events into the input system's raw events: the mouse (the primary pointer),
// fingers (multi-touch), the keyboard (the space bar also presses the primary pointer, Escape
// and the Android back button are the back key) and game controllers (A presses the pointer,
// B is the back key). Positions become drawable pixels with the origin at the bottom-left.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/input/raw_input_event.h"

namespace engine
{
class InputSystem;

class SdlInput
{
public:
    /// Pointer ids of the stand-ins for a finger (fingers use 0 and up).
    static constexpr int64_t kSpacePointerId = 1000;
    static constexpr int64_t kPadPointerBase = 2000; ///< plus the controller's instance id

    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Window size in SDL's coordinates and drawable size in pixels (they differ on high-DPI screens).
    void SetWindowMetrics(int windowW, int windowH, int drawableW, int drawableH);
    /// Translates one event into `input`; true when it was an input event.
    bool Handle(const SDL_Event& e, InputSystem& input);

    /// Rumbles every open controller: strength 0..1 for a number of milliseconds.
    void Rumble(float strength, int milliseconds);
    int ControllerCount() const { return static_cast<int>(pads_.size()); }

    static KeyCode MapKey(SDL_Keycode key);

private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromTouch(float nx, float ny) const;
    int64_t FingerSlot(SDL_FingerID id, bool create);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id, InputSystem* input);

    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
    Vector2 mouse_{0, 0};
    bool mouseSeen_ = false;
    bool spaceDown_ = false;
    std::vector<SDL_FingerID> fingers_; ///< index = our finger id; 0 marks a free slot
    std::vector<bool> fingerLive_;
    struct Pad
    {
        SDL_GameController* controller;
        SDL_JoystickID id;
        bool aDown, bDown;
    };
    std::vector<Pad> pads_;
};
} // namespace engine
