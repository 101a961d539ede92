#pragma once
// Pointer events of the UI and the interfaces a component implements to receive them.
// The event system hit-tests each pointer and sends an event to the first active, enabled
// component implementing the interface on the object that was hit or on its ancestors
// (so a press on a button's label reaches the button).
//
//   class TapCatcher : public engine::Component, public engine::PointerClickHandler
//   {
//       void OnPointerClick(engine::PointerEvent& e) override { ... }
//   };
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine
{
class Graphic;
class SceneObject;

struct PointerEvent
{
    int pointerId = -1;          ///< finger id, or -1 for a hovering mouse
    Vector2 position{0, 0};      ///< screen pixels, origin bottom-left
    Vector2 delta{0, 0};         ///< pixels moved since the last frame
    Vector2 pressPosition{0, 0}; ///< where the press began
    Ref<Graphic> hit;            ///< graphic under the pointer now
    Ref<SceneObject> hovered;    ///< its object
    Ref<SceneObject> press;      ///< object that took the press (down or click handler)
    Ref<SceneObject> drag;       ///< object that takes drags
    bool dragging = false;
    bool eligibleForClick = false; ///< a release on press makes a click
    bool useDragThreshold = true;
    bool overUI = false; ///< over a raycast target or a modal canvas this frame
};

class PointerDownHandler
{
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& e) = 0;
};

class PointerUpHandler
{
public:
    virtual ~PointerUpHandler() = default;
    /// Sent to the object that took the press, wherever the pointer is now.
    virtual void OnPointerUp(PointerEvent& e) = 0;
};

class PointerClickHandler
{
public:
    virtual ~PointerClickHandler() = default;
    /// Down and up on the same object, without a drag taken by another object in between.
    virtual void OnPointerClick(PointerEvent& e) = 0;
};

class PointerEnterHandler
{
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& e) = 0;
};

class PointerExitHandler
{
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& e) = 0;
};

/// The back key reaches the UI before the game: the topmost canvas whose object (or one above
/// it) carries an active handler that takes it ends its way (Input::BackKeyDown reads false).
class BackKeyHandler
{
public:
    virtual ~BackKeyHandler() = default;
    /// True: taken here, nothing else sees it this frame.
    virtual bool OnBackKey() = 0;
};

class DragHandler
{
public:
    virtual ~DragHandler() = default;
    /// False: dragging starts at the first motion (sliders); true: after the drag threshold.
    virtual bool UsesDragThreshold() const { return true; }
    virtual void OnBeginDrag(PointerEvent& e) {}
    virtual void OnDrag(PointerEvent& e) = 0;
    virtual void OnEndDrag(PointerEvent& e) {}
};
} // namespace engine
