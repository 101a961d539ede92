#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_space.h"

namespace engine
{
bool Selectable::IsInteractable() const
{
    if (!interactable) return false;
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (const CanvasGroup* g = ScanUiNode(t->Object()).group; g && g->Enabled() && !g->interactable) return false;
    return true;
}

Selectable::State Selectable::CurrentState() const
{
    if (!IsInteractable()) return State::Disabled;
    if (IsPressed()) return State::Pressed;
    if (pointersInside_ > 0) return State::Highlighted;
    return State::Normal;
}

void Selectable::Awake()
{
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnDisable()
{
    pointersInside_ = pointersDown_ = 0;
    ApplyTint();
}

void Selectable::ApplyTint()
{
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (IsActiveAndEnabled() ? CurrentState() : State::Normal) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    g->tint = {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::OnPointerDown(PointerEvent& e)
{
    ++pointersDown_;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEvent& e)
{
    pointersDown_ = std::max(pointersDown_ - 1, 0); // presses from before a disable are not counted
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEvent& e)
{
    ++pointersInside_;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEvent& e)
{
    pointersInside_ = std::max(pointersInside_ - 1, 0);
    ApplyTint();
}
} // namespace engine
