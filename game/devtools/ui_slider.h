#pragma once
// One row of the tuning panel: a name, a slider between a minimum and a maximum, the value as
// text ("0.##"), and a callback that receives every new value.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine
{
class Slider;
class Text;
} // namespace engine

class UISlider : public engine::Component
{
public:
    using Callback = std::function<void(float)>;

    /// Shows name, keeps the callback and the range, and moves the slider to value; the
    /// callback then receives value once.
    void Init(const std::string& name, float value, float min, float max, Callback onValueChanged);
    /// Moves the slider (clamped to its range); a change reaches UpdateValue.
    void SetValue(float val);
    /// The last value the slider reported.
    float value() const { return _curvalue; }
    /// Keeps the value, shows it and passes it to the callback.
    void UpdateValue(float val);
    /// val as "0.##": at most two decimals, no trailing zeros ("1.5", "2", "0.13").
    static std::string FormatValue(float val);

    void Awake() override;

    engine::Ref<engine::Text> txtName;
    engine::Ref<engine::Text> txtNumb;
    engine::Ref<engine::Slider> slider;
    float minValue = 0;
    float maxValue = 1;
    Callback onValueChanged;

private:
    /// Makes the slider report to this row only (once).
    void Listen();

    float _curvalue = 0;
    bool listening_ = false;
};
