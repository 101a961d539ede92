#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the slider's
// rect. The fill rect grows to the value, the handle rect sits at it.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine
{
class RectLayout;

enum class SliderDirection : uint8_t
{
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom
};

class Slider : public Selectable, public DragHandler
{
public:
    Ref<RectLayout> fillRect;   ///< anchored from the start to the value
    Ref<RectLayout> handleRect; ///< anchored at the value
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    float MinValue() const { return minValue_; }
    void SetMinValue(float v);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    float Value() const { return value_; }
    /// Clamped to [min, max] (rounded with whole numbers); runs onValueChanged on a change.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    /// 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void Awake() override;
    void OnPointerDown(PointerEvent& e) override;
    bool UsesDragThreshold() const override { return false; }
    void OnDrag(PointerEvent& e) override;

private:
    friend void RegisterUiComponents(ComponentRegistry&);
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEvent& e);

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
};
} // namespace engine
