#include "game/util/device_utils.h"

#include "engine/anim/animation_curve.h"
#include "engine/core/random.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "game/data/preference.h"

namespace Ravo
{
namespace
{
class DeviceVibrationPlugin final : public VibrationPlugin
{
public:
    void Vibrate(int32_t milliseconds, int32_t amplitude) override { engine::Device::Vibrate(milliseconds, amplitude); }
};

class DeviceBridge final : public PhoneBridge
{
public:
    std::unique_ptr<VibrationPlugin> createInstance() override { return std::make_unique<DeviceVibrationPlugin>(); }
    int SdkInt() override { return engine::Device::ApiLevel(); }
};

std::shared_ptr<PhoneBridge>& Bridge()
{
    static std::shared_ptr<PhoneBridge> b = std::make_shared<DeviceBridge>();
    return b;
}

bool VibrationOn()
{
    Preference* p = Preference::Instance();
    return p && p->VibrationOn();
}

const engine::Touch* FirstTouch() { return engine::Input::TouchCount() > 0 ? &engine::Input::GetTouch(0) : nullptr; }
} // namespace

void Utils::SetBridge(std::shared_ptr<PhoneBridge> bridge)
{
    Bridge() = bridge ? std::move(bridge) : std::make_shared<DeviceBridge>();
}

void Utils::Awake()
{
    // A bridge failure ends creation at that step.
    plugin = Bridge()->createInstance();
    if (!plugin) {
        engine::Log::Error("[Utils] the vibration helper could not be created");
        return;
    }
    const int sdk = Bridge()->SdkInt();
    if (sdk < 0) {
        engine::Log::Error("[Utils] the device API level could not be read");
        return;
    }
    vibrationCustomizable = sdk > 25;
}

void Utils::Vibrate(VibrationLevel level)
{
    const int i = static_cast<int>(level);
    const bool known = i >= 0 && i < 4;
    if (plugin)
        plugin->Vibrate(known ? VibrationDurations[static_cast<std::size_t>(i)] : 0,
                        known ? VibrationAmplitudes[static_cast<std::size_t>(i)] : 0);
}

void Utils::VibrateFlash()
{
    if (VibrationOn() && vibrationCustomizable) Vibrate(VibrationLevel::Flash);
}

void Utils::VibrateLight()
{
    if (VibrationOn() && vibrationCustomizable) Vibrate(VibrationLevel::Light);
}

void Utils::VibrateMedium()
{
    if (VibrationOn() && vibrationCustomizable) Vibrate(VibrationLevel::Medium);
}

void Utils::VibrateHeavy()
{
    if (!VibrationOn()) return;
    if (vibrationCustomizable)
        Vibrate(VibrationLevel::Heavy);
    else
        engine::Device::VibrateDefault();
}

bool Utils::NonUITapped()
{
    const engine::Touch* t = FirstTouch();
    return t && t->phase == engine::TouchPhase::Began && !engine::Input::IsPointerOverUI(t->fingerId);
}

bool Utils::UITapped()
{
    const engine::Touch* t = FirstTouch();
    return t && t->phase == engine::TouchPhase::Began && engine::Input::IsPointerOverUI(t->fingerId);
}

bool Utils::NonUIHold()
{
    const engine::Touch* t = FirstTouch();
    return t && t->phase != engine::TouchPhase::Ended && t->phase != engine::TouchPhase::Canceled &&
           !engine::Input::IsPointerOverUI(t->fingerId);
}

bool Utils::TouchReleased()
{
    const engine::Touch* t = FirstTouch();
    return t && (t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled);
}

engine::Vector2 Utils::TouchPosition()
{
    const engine::Touch* t = FirstTouch();
    return t ? t->position : engine::Vector2(0, 0);
}

engine::Color Utils::ColorFromUint(uint32_t hex)
{
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.f, static_cast<float>((hex >> 8) & 0xFF) / 255.f,
            static_cast<float>(hex & 0xFF) / 255.f, 1.f};
}

bool Utils::IsAppInstalled(const std::string& bundleId)
{
    if (bundleId.empty()) return false;
    return engine::Device::IsAppInstalled(bundleId);
}

float Utils::RandomCurveValue(const engine::AnimationCurve& curve)
{
    return curve.Evaluate(engine::Random::Range(curve.StartTime(), curve.EndTime()));
}

std::unique_ptr<engine::Texture2D> Utils::CreateTexture2D(engine::RenderTexture& renderTexture)
{
    auto tex = std::make_unique<engine::Texture2D>(renderTexture.Width(), renderTexture.Height());
    engine::RenderTexture::SetActive(&renderTexture);
    tex->ReadPixels(renderTexture);
    tex->Apply();
    engine::RenderTexture::SetActive(nullptr);
    return tex;
}
} // namespace Ravo
