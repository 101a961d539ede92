#pragma once
// What game code reads each frame: touches with phases, the primary pointer as mouse button 0,
// keys, the back key and whether a pointer is over the UI. All reads are inline and cheap.
//
//   if (Input::GetWorldPointerDown()) StartAim();   // a press the UI did not take
//   for (int i = 0; i < Input::TouchCount(); ++i) { const Touch& t = Input::GetTouch(i); ... }
//   if (Input::BackKeyDown()) OpenExitDialog();
//
// Positions are screen pixels with the origin at the bottom-left (y up). The first touch is
// also mouse button 0, and the mouse's left button is also a touch, so one-finger code works
// with either.
#include "engine/input/input_state.h"

namespace engine
{
class Input
{
public:
    static int TouchCount() { return static_cast<int>(S().touches.size()); }
    /// Touch by index (0 is the oldest finger), valid for this frame; out of range gives a
    /// Canceled touch with id -1.
    static const Touch& GetTouch(int index)
    {
        const auto& t = S().touches;
        return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : NoTouch();
    }
    /// The touch with this finger id, or null.
    static const Touch* FindTouch(int fingerId)
    {
        for (const Touch& t : S().touches)
            if (t.fingerId == fingerId) return &t;
        return nullptr;
    }

    // Primary pointer (first touch or left mouse button) and the other mouse buttons.
    static bool GetMouseButtonDown(int b) { return ValidButton(b) && S().mouseDown[b]; } ///< this frame
    static bool GetMouseButton(int b) { return ValidButton(b) && S().mouseHeld[b]; }     ///< held now
    static bool GetMouseButtonUp(int b) { return ValidButton(b) && S().mouseUp[b]; }     ///< this frame
    static Vector2 MousePosition() { return S().mousePosition; }
    static bool MousePresent() { return S().mousePresent; }

    // The primary pointer as the game world sees it: what the UI did not take. A press that
    // began on a UI element belongs to the UI from its press to its release, and while world
    // input is held (a pause) the world sees no pointer. A press ends for the world either
    // with an up (a release) or with a cancel: the focus was lost, the system took the touch,
    // or a pause cut it off (in the first frame after the hold; one still down then stays out
    // of the world's sight up to its release).
    static bool GetWorldPointerDown() { return S().mouseDown[0] && WorldHasPrimary(); } ///< this frame
    static bool GetWorldPointer() { return S().mouseHeld[0] && WorldHasPrimary(); }     ///< held now
    static bool GetWorldPointerUp() { return S().mouseUp[0] && !S().primaryCanceled && WorldHasPrimary(); }
    static bool GetWorldPointerCanceled() ///< this frame
    {
        return (S().mouseUp[0] && S().primaryCanceled && WorldHasPrimary()) || S().worldCancelDue;
    }
    /// World input is held (a pause): the world's pointer stands where it was.
    static bool WorldInputHeld() { return S().worldHold; }

    // Keys.
    static bool GetKeyDown(KeyCode k) { return ValidKey(k) && S().keysDown[static_cast<int>(k)]; }
    static bool GetKey(KeyCode k) { return ValidKey(k) && S().keysHeld[static_cast<int>(k)]; }
    static bool GetKeyUp(KeyCode k) { return ValidKey(k) && S().keysUp[static_cast<int>(k)]; }
    /// The device's back key (Escape on desktop, the back button on Android, a pad's B) went
    /// down this frame, and the UI did not take it first (an advert on screen does).
    static bool BackKeyDown() { return GetKeyDown(KeyCode::Escape) && !S().backKeyTaken; }
    /// Any key or mouse button went down this frame.
    static bool AnyKeyDown()
    {
        const InputState& s = S();
        return s.keysDown.any() || s.mouseDown[0] || s.mouseDown[1] || s.mouseDown[2];
    }

    /// Whether the pointer (a finger by id, or -1 for the primary pointer) is over a UI element
    /// that takes raycasts, as the UI's event system saw it this frame. False without a UI.
    static bool IsPointerOverUI(int fingerId = -1)
    {
        const InputState& s = S();
        return s.overUI && s.overUI->IsPointerOverUI(fingerId);
    }

    static const InputState& State() { return S(); }

private:
    static const InputState& S() { return detail::ActiveInput(); }
    static bool ValidButton(int b) { return b >= 0 && b < kMouseButtonCount; }
    static bool WorldHasPrimary() { return !S().primaryTaken && !S().worldHold; }
    static bool ValidKey(KeyCode k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < KeyCodeCount; }
    static const Touch& NoTouch()
    {
        static const Touch none{};
        return none;
    }
};
} // namespace engine
