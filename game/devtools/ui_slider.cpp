#include "game/devtools/ui_slider.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

void UISlider::Awake() { Listen(); }

void UISlider::Listen()
{
    if (listening_) return;
    engine::Slider* s = slider.Get();
    if (!s) {
        engine::Log::Errorf("UISlider on '{}': no slider is set", gameObject().Name());
        return;
    }
    s->onValueChanged.RemoveAllListeners();
    s->onValueChanged.AddListener([this](float v) { UpdateValue(v); });
    listening_ = true;
}

void UISlider::Init(const std::string& name, float value, float min, float max, Callback callback)
{
    Listen(); // a row made under a hidden panel has not woken yet, and must still follow its slider
    if (engine::Text* label = txtName.Get()) label->text = name;
    minValue = min;
    maxValue = max;
    // The range first and the callback after: moving the range may clamp the old value, and
    // that passing value is no one's business.
    onValueChanged = nullptr;
    engine::Slider* s = slider.Get();
    if (s) {
        s->SetMinValue(min);
        s->SetMaxValue(max);
    }
    onValueChanged = std::move(callback);
    if (!s) {
        UpdateValue(value);
        return;
    }
    s->SetValueWithoutNotify(value);
    UpdateValue(s->Value()); // once, also when the slider already stood there
}

void UISlider::SetValue(float val)
{
    if (engine::Slider* s = slider.Get())
        s->SetValue(val);
    else
        UpdateValue(val);
}

void UISlider::UpdateValue(float val)
{
    _curvalue = val;
    if (engine::Text* label = txtNumb.Get()) label->text = FormatValue(val);
    if (onValueChanged) onValueChanged(val);
}

std::string UISlider::FormatValue(float val)
{
    if (!std::isfinite(val)) return fmt::format("{}", val);
    // Halves round away from zero, as the "0.##" pattern does.
    double hundredths = std::round(static_cast<double>(val) * 100.0);
    if (hundredths == 0) hundredths = 0; // no "-0"
    std::string s = fmt::format("{:.2f}", hundredths / 100.0);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}
