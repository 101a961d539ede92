#pragma once
// Scrolls its content rect inside a viewport by dragging, clamped so the content never
// leaves a gap at either end (content smaller than the viewport stays put at its pivot's
// side). With inertia the content glides on after a release and slows down.
#include "engine/core/object.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine
{
class RectLayout;

class ScrollView : public UiBehaviour, public DragHandler, public PointerDownHandler
{
public:
    ScrollView() : UiBehaviour(UiPart::Control) {}

    Ref<RectLayout> content;  ///< the moving rect, a child of the viewport
    Ref<RectLayout> viewport; ///< none: this object's own rect
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f; ///< fraction of the speed kept after one second
    UiEvent<Vector2> onValueChanged; ///< the normalized position after a scroll

    /// (0, 0) shows the content's left and bottom ends, (1, 1) its right and top ends.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    Vector2 Velocity() const { return velocity_; } ///< content's local units per second
    void StopMovement() { velocity_ = {0, 0}; }
    /// Moves the content back inside the limits (after its size changed).
    void Clamp();

    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(PointerEvent& e) override { StopMovement(); }
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;

private:
    struct Limits
    {
        bool valid = false;
        Vector2 lo{0, 0}, hi{0, 0}; ///< allowed content anchored positions, per axis
    };
    Limits ComputeLimits() const;
    void MoveTo(Vector2 anchored, bool notify);
    bool dragging_ = false;
    Vector2 velocity_{0, 0};
};
} // namespace engine
