#pragma once
// Haptics by strength, touch tests against the UI, and small colour/curve/texture helpers.
// Vibration goes through the app's vibration helper (a "createInstance" factory and an
// instance "Vibrate(ms, amplitude)"), reached through the phone bridge; on desktop the helper
// forwards to the device stand-in (log line, controller rumble).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/util/singleton.h"

namespace engine
{
class AnimationCurve;
class RenderTexture;
class Texture2D;
} // namespace engine

namespace Ravo
{
/// The app's vibration helper as the game calls it.
class VibrationPlugin
{
public:
    virtual ~VibrationPlugin() = default;
    /// One-shot vibration: duration in milliseconds, amplitude 1..255.
    virtual void Vibrate(int32_t milliseconds, int32_t amplitude) = 0;
};

/// The phone bridge's face for the helper: what "createInstance" and "SDK_INT" answer.
class PhoneBridge
{
public:
    virtual ~PhoneBridge() = default;
    /// The helper instance for the current activity; none when the bridge fails.
    virtual std::unique_ptr<VibrationPlugin> createInstance() = 0;
    /// SDK_INT of the device; a negative value when the bridge fails.
    virtual int SdkInt() = 0;
};

class Utils : public Singleton<Utils>
{
public:
    enum class VibrationLevel : int32_t
    {
        Flash = 0,
        Light = 1,
        Medium = 2,
        Heavy = 3,
    };
    static constexpr std::array<int32_t, 4> VibrationDurations = {10, 20, 40, 80}; ///< ms
    static constexpr std::array<int32_t, 4> VibrationAmplitudes = {40, 40, 100, 255};

    void VibrateFlash();
    void VibrateLight();
    void VibrateMedium();
    void VibrateHeavy();
    /// Sends the level's duration and amplitude to the helper (no setting or API check here).
    void Vibrate(VibrationLevel level);

    // First-touch tests (a touch is over UI when the UI reports its finger over an element).
    static bool NonUITapped();
    static bool UITapped();
    static bool NonUIHold();
    static bool TouchReleased();
    static engine::Vector2 TouchPosition();

    /// Opaque colour from 0xRRGGBB (the top byte is ignored).
    static engine::Color ColorFromUint(uint32_t hex);
    static bool IsAppInstalled(const std::string& bundleId);
    /// The curve's value at a uniformly drawn time between its first and last key.
    static float RandomCurveValue(const engine::AnimationCurve& curve);
    /// A new texture with the pixels of the render texture.
    static std::unique_ptr<engine::Texture2D> CreateTexture2D(engine::RenderTexture& renderTexture);

    /// The bridge used when the singleton is created (desktop default: the device stand-in).
    static void SetBridge(std::shared_ptr<PhoneBridge> bridge);

    void Awake() override;

    bool vibrationCustomizable = false; ///< API level above 25 (Android 8.0 or later)

private:
    std::unique_ptr<VibrationPlugin> plugin;
};
} // namespace Ravo
