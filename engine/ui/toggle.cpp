#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine
{
void Toggle::SetIsOn(bool on)
{
    if (on == isOn_) return;
    isOn_ = on;
    UpdateGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    isOn_ = on;
    UpdateGraphic();
}

void Toggle::Awake()
{
    Selectable::Awake();
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEvent& e)
{
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic()
{
    if (Graphic* g = graphic.Get()) g->fadeAlpha = isOn_ ? 1.f : 0.f;
}
} // namespace engine
