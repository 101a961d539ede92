#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"

namespace engine
{
ScrollView::Limits ScrollView::ComputeLimits() const
{
    Limits l;
    const RectLayout* c = content.Get();
    if (!c || !c->transform().Parent()) return l;
    UiSpace parentSpace, contentSpace, viewSpace;
    if (!LocateUiNode(*c->transform().Parent(), parentSpace) || !LocateUiNode(c->transform(), contentSpace)) return l;
    const Transform& viewT = viewport.Get() ? viewport->transform() : transform();
    if (!LocateUiNode(viewT, viewSpace)) return l;
    // Both rects in the content's parent units, where the anchored position lives.
    auto toParent = [&](const Rect& canvasRect) {
        const Vector2 a = parentSpace.ToLocal(canvasRect.Min()), b = parentSpace.ToLocal(canvasRect.Max());
        return Rect::MinMax(glm::min(a, b), glm::max(a, b));
    };
    const Rect view = toParent(viewSpace.CanvasRect());
    Rect bounds = toParent(contentSpace.CanvasRect());
    const Vector2 pos = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float bMin = bounds.Min()[axis], bMax = bounds.Max()[axis];
        const float vMin = view.Min()[axis], vMax = view.Max()[axis];
        // Content smaller than the view is padded out around its pivot: it cannot move.
        if (const float extra = (vMax - vMin) - (bMax - bMin); extra > 0) {
            bMin -= extra * c->pivot[axis];
            bMax += extra * (1 - c->pivot[axis]);
        }
        l.lo[axis] = pos[axis] + (vMax - bMax);
        l.hi[axis] = pos[axis] + (vMin - bMin);
    }
    l.valid = true;
    return l;
}

Vector2 ScrollView::NormalizedPosition() const
{
    const Limits l = ComputeLimits();
    const RectLayout* c = content.Get();
    if (!l.valid || !c) return {0, 0};
    const Vector2 pos = c->AnchoredPosition();
    Vector2 n;
    for (int axis = 0; axis < 2; ++axis) {
        const float range = l.hi[axis] - l.lo[axis];
        // At lo the content's far end meets the view's far end (top / right shown).
        n[axis] = range <= 1e-4f ? 0 : math::Clamp01((l.hi[axis] - pos[axis]) / range);
    }
    return n;
}

void ScrollView::SetNormalizedPosition(Vector2 p)
{
    const Limits l = ComputeLimits();
    RectLayout* c = content.Get();
    if (!l.valid || !c) return;
    Vector2 pos = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) pos[axis] = l.hi[axis] - math::Clamp01(p[axis]) * (l.hi[axis] - l.lo[axis]);
    MoveTo(pos, true);
}

void ScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }

void ScrollView::Clamp()
{
    if (RectLayout* c = content.Get()) MoveTo(c->AnchoredPosition(), false);
}

void ScrollView::MoveTo(Vector2 anchored, bool notify)
{
    RectLayout* c = content.Get();
    const Limits l = ComputeLimits();
    if (!c || !l.valid) return;
    const Vector2 old = c->AnchoredPosition();
    Vector2 pos = old;
    for (int axis = 0; axis < 2; ++axis) {
        const bool moves = axis == 0 ? horizontal : vertical;
        const float target = moves ? anchored[axis] : old[axis];
        pos[axis] = std::clamp(target, l.lo[axis], std::max(l.lo[axis], l.hi[axis]));
        if (moves && pos[axis] != target) velocity_[axis] = 0; // hit an end
    }
    if (pos == old) return;
    c->SetAnchoredPosition(pos);
    if (notify) onValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::OnBeginDrag(PointerEvent& e)
{
    dragging_ = true;
    velocity_ = {0, 0};
}

void ScrollView::OnDrag(PointerEvent& e)
{
    RectLayout* c = content.Get();
    if (!dragging_ || !c || !c->transform().Parent()) return;
    UiSpace parentSpace;
    const Canvas* canvas = nullptr;
    if (!LocateUiNode(*c->transform().Parent(), parentSpace, &canvas)) return;
    // Screen pixels to the content's parent units.
    const Vector2 perUnit = parentSpace.scale * canvas->ScaleFactor();
    if (perUnit.x == 0 || perUnit.y == 0) return;
    const Vector2 delta = e.delta / perUnit;
    MoveTo(c->AnchoredPosition() + delta, true);
    const float dt = Time::UnscaledDeltaTime();
    if (dt > 0) {
        const Vector2 v = delta / dt;
        velocity_ = glm::mix(velocity_, v, 0.5f); // smoothed, as a finger is jittery
        if (!horizontal) velocity_.x = 0;
        if (!vertical) velocity_.y = 0;
    }
}

void ScrollView::OnEndDrag(PointerEvent& e)
{
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
}

void ScrollView::OnDisable()
{
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollView::LateUpdate()
{
    RectLayout* c = content.Get();
    if (dragging_ || !c || velocity_ == Vector2(0, 0)) return;
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0) return;
    MoveTo(c->AnchoredPosition() + velocity_ * dt, true);
    velocity_ *= std::pow(decelerationRate, dt);
    if (glm::length(velocity_) < 1) velocity_ = {0, 0};
}
} // namespace engine
