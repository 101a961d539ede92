#pragma once
// An on/off control: a click flips it; graphic (a check mark) shows while it is on.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine
{
class Toggle : public Selectable, public PointerClickHandler
{
public:
    Ref<Graphic> graphic; ///< shown while on
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    /// Runs onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Awake() override;
    void Start() override { UpdateGraphic(); }
    void OnPointerClick(PointerEvent& e) override;

private:
    friend void RegisterUiComponents(ComponentRegistry&);
    void UpdateGraphic();
    bool isOn_ = true;
};
} // namespace engine
