#include "engine/ui/toggle.h"

#include "engine/ui/event_system.h"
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
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    EventSystem& events = EventSystem::Of(world()); // a listener may destroy this toggle
    SetIsOn(!isOn_);
    events.onControlClicked.Invoke();
}

void Toggle::UpdateGraphic()
{
    if (Graphic* g = graphic.Get()) g->fadeAlpha = isOn_ ? 1.f : 0.f;
}
} // namespace engine
