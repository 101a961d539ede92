#include "engine/ui/button.h"

#include "engine/ui/event_system.h"

namespace engine
{
void Button::OnPointerClick(PointerEvent& e)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    EventSystem& events = EventSystem::Of(world()); // a listener may destroy this button
    onClick.Invoke();
    events.onControlClicked.Invoke();
}
} // namespace engine
