#include "engine/ui/button.h"

namespace engine
{
void Button::OnPointerClick(PointerEvent& e)
{
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}
} // namespace engine
