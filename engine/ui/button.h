#pragma once
// A control that runs its onClick listeners when pressed and released on it.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine
{
class Button : public Selectable, public PointerClickHandler
{
public:
    UiEvent<> onClick; ///< set in code

    void OnPointerClick(PointerEvent& e) override;
};
} // namespace engine
