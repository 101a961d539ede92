// Haptics by level and setting, first-touch tests against the UI, colour from 0xRRGGBB.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/device/device.h"
#include "engine/device/device_backend.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_builder.h"
#include "game/data/data_test_support.h"
#include "game/data/preference.h"
#include "game/util/device_utils.h"

using namespace Ravo;

namespace
{
struct Sent
{
    int ms, amplitude;
    bool operator==(const Sent&) const = default;
};

struct RecordingBridge : PhoneBridge
{
    struct Plugin : VibrationPlugin
    {
        std::vector<Sent>* out;
        explicit Plugin(std::vector<Sent>* o) : out(o) {}
        void Vibrate(int32_t ms, int32_t amp) override { out->push_back({ms, amp}); }
    };
    std::vector<Sent> sent;
    int sdk = 26;
    std::unique_ptr<VibrationPlugin> createInstance() override { return std::make_unique<Plugin>(&sent); }
    int SdkInt() override { return sdk; }
};

struct CountingBackend : engine::DeviceBackend
{
    int defaults = 0;
    const char* Name() const override { return "counting"; }
    void Vibrate(int, int) override {}
    void VibrateDefault() override { ++defaults; }
    void ShowToast(const std::string&) override {}
    bool OpenURL(const std::string&) override { return false; }
    bool IsAppInstalled(const std::string& id) override { return id == "com.social.app"; }
};

class Haptics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        engine::Device::Reset();
        engine::Device::SetBackend(backend);
        Utils::SetBridge(bridge);
    }
    void TearDown() override
    {
        Utils::SetBridge(nullptr);
        engine::Device::Reset();
    }
    TempDataDir data; // the vibration setting is stored: keep it out of other tests' way
    engine::World w;
    std::shared_ptr<RecordingBridge> bridge = std::make_shared<RecordingBridge>();
    std::shared_ptr<CountingBackend> backend = std::make_shared<CountingBackend>();
};
} // namespace

TEST_F(Haptics, LevelsOnNewerDevicesSendTheirTable)
{
    bridge->sdk = 26;
    Utils& u = *Utils::Instance();
    u.VibrateFlash();
    u.VibrateLight();
    u.VibrateMedium();
    u.VibrateHeavy();
    EXPECT_EQ(bridge->sent, (std::vector<Sent>{{10, 40}, {20, 40}, {40, 100}, {80, 255}}));
    u.Vibrate(static_cast<Utils::VibrationLevel>(7));
    EXPECT_EQ(bridge->sent.back(), (Sent{0, 0})) << "an unknown level sends 0 and 0";
    EXPECT_EQ(backend->defaults, 0);
}

TEST_F(Haptics, OlderDevicesOnlyGetTheDefaultForHeavy)
{
    bridge->sdk = 25;
    Utils& u = *Utils::Instance();
    EXPECT_FALSE(u.vibrationCustomizable);
    u.VibrateMedium();
    u.VibrateHeavy();
    EXPECT_TRUE(bridge->sent.empty());
    EXPECT_EQ(backend->defaults, 1);
}

TEST_F(Haptics, SettingOffSilencesEveryLevel)
{
    Preference::Instance()->SetVibrationOn(false);
    Utils& u = *Utils::Instance();
    u.VibrateFlash();
    u.VibrateHeavy();
    EXPECT_TRUE(bridge->sent.empty());
    EXPECT_EQ(backend->defaults, 0);
}

TEST(DeviceUtils, ColorFromUintIgnoresTheTopByte)
{
    const engine::Color c = Utils::ColorFromUint(0xFF1E90FFu);
    EXPECT_FLOAT_EQ(c.r, 30.f / 255);
    EXPECT_FLOAT_EQ(c.g, 144.f / 255);
    EXPECT_FLOAT_EQ(c.b, 1.f);
    EXPECT_FLOAT_EQ(c.a, 1.f);
}

TEST(DeviceUtils, IsAppInstalledAsksTheDeviceForRealIdsOnly)
{
    engine::Device::Reset();
    auto backend = std::make_shared<CountingBackend>();
    engine::Device::SetBackend(backend);
    EXPECT_FALSE(Utils::IsAppInstalled(""));
    EXPECT_TRUE(Utils::IsAppInstalled("com.social.app"));
    EXPECT_FALSE(Utils::IsAppInstalled("com.other"));
    engine::Device::Reset();
}

TEST(DeviceUtils, TapOnAButtonIsAUiTapOnlyInItsFirstFrame)
{
    ResetAllSingletonsForTests();
    engine::World w;
    auto& input = engine::InputSystem::Of(w).Scripted();
    engine::EventSystem::Of(w);
    auto& canvas = engine::ui::CreateCanvas(w, "Home", 10);
    auto& button = engine::ui::CreateButton(canvas.transform(), "Play", "PLAY");
    engine::ui::Layout(button).Place({0.5f, 0.5f}, {400, 200});
    w.Step(1.f / 60);
    EXPECT_FALSE(Utils::NonUITapped() || Utils::UITapped() || Utils::NonUIHold() || Utils::TouchReleased())
        << "no touch: all false";

    input.Next().Press({540, 960});
    w.Step(1.f / 60);
    EXPECT_TRUE(Utils::UITapped());
    EXPECT_FALSE(Utils::NonUITapped());
    w.Step(1.f / 60);
    EXPECT_FALSE(Utils::UITapped());
    EXPECT_FALSE(Utils::NonUITapped());
    input.Next().Release();
    w.Step(1.f / 60);
    EXPECT_TRUE(Utils::TouchReleased());

    input.Next().Press({100, 100});
    w.Step(1.f / 60);
    EXPECT_TRUE(Utils::NonUITapped());
    EXPECT_TRUE(Utils::NonUIHold());
    EXPECT_FLOAT_EQ(Utils::TouchPosition().x, 100.f);
}
