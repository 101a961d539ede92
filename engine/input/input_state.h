#pragma once
// This frame's input as the input system computed it at the frame start. Game code reads it
// through Input (input.h); the fields are plain so reads cost a pointer load and an index.
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine
{
/// Answers whether a pointer is over the UI; the UI's event system installs one.
class PointerOverUIProvider
{
public:
    virtual ~PointerOverUIProvider() = default;
    /// fingerId -1 asks about the primary pointer (first touch or mouse).
    virtual bool IsPointerOverUI(int fingerId) const = 0;
};

constexpr int kMouseButtonCount = 3;

struct InputState
{
    std::vector<Touch> touches; ///< in the order the fingers went down
    std::bitset<KeyCodeCount> keysHeld, keysDown, keysUp;
    bool mouseHeld[kMouseButtonCount] = {};
    bool mouseDown[kMouseButtonCount] = {}; ///< went down this frame
    bool mouseUp[kMouseButtonCount] = {};   ///< went up this frame
    Vector2 mousePosition{0, 0};            ///< primary pointer, screen pixels from bottom-left; kept after release
    bool mousePresent = false;              ///< a real mouse has reported (hover exists)
    int primaryFinger = -1;                 ///< fingerId of the touch that drives mouse button 0, or -1
    /// The primary pointer's press is not the world's: it began on the UI, or while world
    /// input was held. Set from the press until the frame after its release.
    bool primaryTaken = false;
    bool worldHold = false; ///< world input is held (a pause): the world sees no pointer
    /// This frame cancels, for the world, the press it had when its input was held: that press
    /// ended or was taken away meanwhile, and is no longer the world's.
    bool worldCancelDue = false;
    /// The primary pointer's press ended this frame by a cancel (focus lost, the system took the
    /// touch), not by a release.
    bool primaryCanceled = false;
    bool backKeyTaken = false; ///< the UI took this frame's back key
    int screenWidth = 1080;    ///< pixels; headless default is a portrait phone
    int screenHeight = 1920;
    uint32_t screenGeneration = 0; ///< bumped on every screen size change
    int64_t frame = 0;             ///< frame these values belong to
    const PointerOverUIProvider* overUI = nullptr;
};

namespace detail
{
/// State of the newest live input system; none reads as "nothing pressed".
inline const InputState* g_activeInput = nullptr;
inline const InputState g_noInput{};
inline const InputState& ActiveInput() { return g_activeInput ? *g_activeInput : g_noInput; }
} // namespace detail
} // namespace engine
