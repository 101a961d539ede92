#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"

namespace engine
{
namespace
{
int Axis(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
} // namespace

void Slider::SetMinValue(float v)
{
    if (v == minValue_) return;
    minValue_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v)
{
    if (v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on)
{
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::ClampValue(float v) const
{
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify)
{
    const float nv = ClampValue(v);
    const bool changed = nv != value_;
    value_ = nv;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const
{
    if (math::Approximately(minValue_, maxValue_)) return 0;
    return math::Clamp01(math::InverseLerp(minValue_, maxValue_, value_));
}

void Slider::SetNormalizedValue(float t) { SetValue(math::Lerp(minValue_, maxValue_, math::Clamp01(t))); }

void Slider::Awake()
{
    Selectable::Awake();
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    const int axis = Axis(direction);
    const bool rev = Reversed(direction);
    const float t = NormalizedValue();
    if (RectLayout* f = fillRect.Get()) {
        f->anchorMin[axis] = rev ? 1 - t : 0;
        f->anchorMax[axis] = rev ? 1 : t;
    }
    if (RectLayout* h = handleRect.Get()) h->anchorMin[axis] = h->anchorMax[axis] = rev ? 1 - t : t;
}

void Slider::SetFromPointer(const PointerEvent& e)
{
    // The handle (or fill) moves within its parent: that rect is the track.
    const Transform* track = &transform();
    if (RectLayout* h = handleRect.Get(); h && h->transform().Parent())
        track = h->transform().Parent();
    else if (RectLayout* f = fillRect.Get(); f && f->transform().Parent())
        track = f->transform().Parent();
    UiSpace s;
    const Canvas* canvas = nullptr;
    if (!LocateUiNode(*track, s, &canvas)) return;
    const Vector2 local = s.ToLocal(e.position / canvas->ScaleFactor());
    const int axis = Axis(direction);
    const float size = s.local.Size()[axis];
    if (size <= 0) return;
    float t = math::Clamp01((local[axis] - s.local.Min()[axis]) / size);
    if (Reversed(direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEvent& e)
{
    Selectable::OnPointerDown(e);
    if (IsActiveAndEnabled() && IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEvent& e)
{
    if (IsActiveAndEnabled() && IsInteractable()) SetFromPointer(e);
}
} // namespace engine
