#pragma once
// Places a UI node inside its parent's rect, like a rect transform: anchors (fractions of the
// parent's rect), a pivot (fraction of its own rect), a size delta (size beyond the span of
// the anchors) and an anchored position (pivot relative to the anchor point), in the
// parent's local units.
//
// The anchored position is the Transform's local position (x, y): tweens and code that move
// a UI object's local position move its rect. Local scale scales the rect about its pivot,
// children included. Draw order is the Transform's child order (later children on top).
#include "engine/core/transform.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_space.h"

namespace engine
{
class RectLayout : public UiBehaviour
{
public:
    RectLayout() : UiBehaviour(UiPart::Layout) {}

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    /// Lower-left corner relative to the lower-left anchor.
    Vector2 OffsetMin() const { return AnchoredPosition() - sizeDelta * pivot; }
    void SetOffsetMin(Vector2 v);
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 OffsetMax() const { return AnchoredPosition() + sizeDelta * (Vector2(1, 1) - pivot); }
    void SetOffsetMax(Vector2 v);

    void SetAnchors(Vector2 min, Vector2 max)
    {
        anchorMin = min;
        anchorMax = max;
    }
    /// Fills the parent, inset by the given canvas units on every side.
    void Stretch(float inset = 0);
    /// A fixed size at one anchor point; the pivot sits on the anchor, moved by position.
    void Place(Vector2 anchor, Vector2 size, Vector2 position = {0, 0});

    /// Rect relative to the pivot, in local units (zero when under no canvas).
    Rect LocalRect() const;
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    Vector2 Size() const { return LocalRect().Size(); }
};
} // namespace engine
