#include "engine/ui/ui_space.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask.h"

namespace engine
{
Vector2 UiSpace::ToLocal(Vector2 p) const
{
    const Vector2 s(scale.x == 0 ? 1e-20f : scale.x, scale.y == 0 ? 1e-20f : scale.y);
    return (p - origin) / s;
}

Rect UiSpace::CanvasRect() const
{
    const Vector2 a = ToCanvas(local.Min()), b = ToCanvas(local.Max());
    return Rect::MinMax(glm::min(a, b), glm::max(a, b)); // a negative scale mirrors
}

UiNodeParts ScanUiNode(const SceneObject& obj)
{
    UiNodeParts parts;
    for (const auto& c : obj.Components()) {
        if (c->IsDestroying()) continue;
        const auto* ui = dynamic_cast<const UiBehaviour*>(c.get());
        if (!ui) continue;
        switch (ui->Part()) {
        case UiPart::Layout:
            if (!parts.layout) parts.layout = static_cast<const RectLayout*>(ui);
            break;
        case UiPart::Graphic:
            if (!parts.graphic) parts.graphic = static_cast<const Graphic*>(ui);
            break;
        case UiPart::Group:
            if (!parts.group) parts.group = static_cast<const CanvasGroup*>(ui);
            break;
        case UiPart::Mask:
            if (!parts.mask) parts.mask = static_cast<const RectMask*>(ui);
            break;
        case UiPart::Canvas:
            if (!parts.canvas) parts.canvas = static_cast<const Canvas*>(ui);
            break;
        case UiPart::Control: break;
        }
    }
    return parts;
}

UiSpace ChildSpace(const UiSpace& parent, const Transform& child, const RectLayout* layout)
{
    const Vector3& lp = child.LocalPosition();
    const Vector3& ls = child.LocalScale();
    Vector2 pivotInParent;
    UiSpace s;
    if (layout) {
        const Vector2 pmin = parent.local.Min(), psize = parent.local.Size();
        const Vector2 aMin = pmin + psize * layout->anchorMin;
        const Vector2 aMax = pmin + psize * layout->anchorMax;
        const Vector2 size = (aMax - aMin) + layout->sizeDelta;
        pivotInParent = aMin + (aMax - aMin) * layout->pivot + Vector2(lp.x, lp.y);
        s.local = {-layout->pivot.x * size.x, -layout->pivot.y * size.y, size.x, size.y};
    } else {
        pivotInParent = Vector2(lp.x, lp.y);
        s.local = parent.local;
    }
    s.origin = parent.ToCanvas(pivotInParent);
    s.scale = parent.scale * Vector2(ls.x, ls.y);
    return s;
}

bool LocateUiNode(const Transform& node, UiSpace& out, const Canvas** rootCanvas)
{
    // The chain from the node up to (not including) the topmost canvas.
    thread_local std::vector<const Transform*> chain;
    chain.clear();
    const Canvas* top = nullptr;
    std::size_t topIndex = 0;
    for (const Transform* t = &node; t; t = t->Parent()) {
        chain.push_back(t);
        if (const Canvas* c = ScanUiNode(t->Object()).canvas) {
            top = c;
            topIndex = chain.size() - 1;
        }
    }
    if (rootCanvas) *rootCanvas = top;
    if (!top) {
        out = UiSpace{};
        return false;
    }
    UiSpace s = top->RootSpace();
    for (std::size_t i = topIndex; i-- > 0;) {
        const Transform* t = chain[i];
        s = ChildSpace(s, *t, ScanUiNode(t->Object()).layout);
    }
    out = s;
    return true;
}

bool ScreenToLocalPoint(const Transform& node, Vector2 screen, Vector2& local)
{
    UiSpace s;
    const Canvas* canvas = nullptr;
    if (!LocateUiNode(node, s, &canvas)) return false;
    local = s.ToLocal(screen / canvas->ScaleFactor());
    return true;
}
} // namespace engine
