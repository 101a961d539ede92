#pragma once
// Base of the UI controls (button, toggle, slider, drop-down): the interactable flag, and the
// state tint of the target graphic (normal, highlighted under a pointer, pressed, disabled).
// A control is interactable when its own flag and every CanvasGroup above allow it.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_behaviour.h"

namespace engine
{
class ComponentRegistry;
class Graphic;

struct ColorBlock
{
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public UiBehaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler
{
public:
    enum class State : uint8_t
    {
        Normal,
        Highlighted,
        Pressed,
        Disabled
    };

    bool interactable = true;
    Ref<Graphic> targetGraphic; ///< tinted by state; defaults to the Graphic on this object
    ColorBlock colors;

    bool IsInteractable() const;
    State CurrentState() const;
    /// A pointer went down on this control and a pointer is over it.
    bool IsPressed() const { return pointersDown_ > 0 && pointersInside_ > 0 && IsInteractable(); }

    void Awake() override;
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void Update() override { ApplyTint(); }

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnPointerEnter(PointerEvent& e) override;
    void OnPointerExit(PointerEvent& e) override;

protected:
    Selectable() : UiBehaviour(UiPart::Control) {}
    void ApplyTint();
    int pointersInside_ = 0; ///< pointers over it (several fingers may be)
    int pointersDown_ = 0;   ///< pointers pressing it
};
} // namespace engine
