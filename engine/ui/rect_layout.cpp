#include "engine/ui/rect_layout.h"

#include "engine/ui/canvas.h"

namespace engine
{
Vector2 RectLayout::AnchoredPosition() const
{
    const Vector3& p = transform().LocalPosition();
    return {p.x, p.y};
}

void RectLayout::SetAnchoredPosition(Vector2 p)
{
    const Vector3& old = transform().LocalPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

void RectLayout::SetOffsetMin(Vector2 v)
{
    const Vector2 offset = v - OffsetMin();
    sizeDelta -= offset;
    SetAnchoredPosition(AnchoredPosition() + offset * (Vector2(1, 1) - pivot));
}

void RectLayout::SetOffsetMax(Vector2 v)
{
    const Vector2 offset = v - OffsetMax();
    sizeDelta += offset;
    SetAnchoredPosition(AnchoredPosition() + offset * pivot);
}

void RectLayout::Stretch(float inset)
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-2 * inset, -2 * inset};
    SetAnchoredPosition({0, 0});
}

void RectLayout::Place(Vector2 anchor, Vector2 size, Vector2 position)
{
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    SetAnchoredPosition(position);
}

Rect RectLayout::LocalRect() const
{
    UiSpace s;
    return LocateUiNode(transform(), s) ? s.local : Rect{};
}

Rect RectLayout::CanvasRect() const
{
    UiSpace s;
    return LocateUiNode(transform(), s) ? s.CanvasRect() : Rect{};
}

Rect RectLayout::ScreenRect() const
{
    UiSpace s;
    const Canvas* c = nullptr;
    return LocateUiNode(transform(), s, &c) ? s.CanvasRect().Scaled(c->ScaleFactor()) : Rect{};
}
} // namespace engine
