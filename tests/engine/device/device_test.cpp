#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/device/address_check.h"
#include "engine/device/device.h"
#include "engine/device/headless_device_backend.h"

using namespace engine;

namespace
{
struct DeviceFixture : ::testing::Test
{
    std::shared_ptr<HeadlessDeviceBackend> backend = std::make_shared<HeadlessDeviceBackend>();
    void SetUp() override
    {
        Device::Reset();
        Device::SetBackend(backend);
    }
    void TearDown() override { Device::Reset(); }
};
} // namespace

TEST_F(DeviceFixture, VibrationReachesTheBackendAndIsLogged)
{
    LogCapture log;
    Device::Vibrate(40, 100);
    Device::Vibrate(80, 255);
    Device::VibrateDefault();
    ASSERT_EQ(backend->Vibrations().size(), 3u);
    EXPECT_EQ(backend->Vibrations()[0].milliseconds, 40);
    EXPECT_EQ(backend->Vibrations()[0].amplitude, 100);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "vibrate 80 ms at amplitude 255"));
}

TEST_F(DeviceFixture, EmptyVibrationIsSkippedAndStrengthIsCapped)
{
    LogCapture log;
    Device::Vibrate(0, 0); // an unknown vibration level asks for 0 and 0
    Device::Vibrate(20, -1);
    EXPECT_TRUE(backend->Vibrations().empty());
    EXPECT_TRUE(log.Contains("skipped"));
    Device::Vibrate(50000, 999);
    ASSERT_EQ(backend->Vibrations().size(), 1u);
    EXPECT_EQ(backend->Vibrations()[0].amplitude, 255);
    EXPECT_EQ(backend->Vibrations()[0].milliseconds, 10000);
}

TEST_F(DeviceFixture, ToastsShowInTurnAndExpireByRealTime)
{
    World w;
    Device::ShowToast("No internet connection. Try again");
    Device::ShowToast("Video failed to show. Please retry", ToastLength::Long);
    ASSERT_NE(Device::CurrentToast(), nullptr);
    EXPECT_EQ(Device::CurrentToast()->text, "No internet connection. Try again");
    Time::SetTimeScale(0); // an ad pauses the game: messages still go away
    for (int i = 0; i < 119; ++i) w.Step(1.f / 60);
    EXPECT_EQ(Device::CurrentToast()->text, "No internet connection. Try again");
    for (int i = 0; i < 2; ++i) w.Step(1.f / 60);
    ASSERT_NE(Device::CurrentToast(), nullptr);
    EXPECT_EQ(Device::CurrentToast()->text, "Video failed to show. Please retry");
    for (int i = 0; i < 60 * 4; ++i) w.Step(1.f / 60);
    EXPECT_EQ(Device::CurrentToast(), nullptr);
    EXPECT_EQ(Device::Toasts().Count(), 0u);
    Time::SetTimeScale(1);
}

TEST(ToastQueue, DropsBeyondItsLimitAndStartsLateMessagesAtOnce)
{
    ToastQueue q;
    for (std::size_t i = 0; i < ToastQueue::kMaxQueued; ++i) EXPECT_TRUE(q.Show("m", 2, 0));
    EXPECT_FALSE(q.Show("one too many", 2, 0));
    EXPECT_EQ(q.Current(1.0)->text, "m");
    ToastQueue later;
    later.Show("first", 2, 0);
    later.Show("second", 2, 10); // the first is long gone: the second shows now
    ASSERT_NE(later.Current(10.5), nullptr);
    EXPECT_EQ(later.Current(10.5)->text, "second");
    EXPECT_EQ(later.Current(12.0), nullptr);
}

TEST(AddressCheck, OnlyWebAndStoreAddresses)
{
    struct Case
    {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.ravo.leapriders", true},
        {"http://example.com", true},
        {"HTTPS://Example.com:8443/path#frag", true},
        {"market://details?id=com.ravo.leapriders", true},
        {"https://[::1]/x", true},
        {"", false},
        {"market://", false},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"fb://page/123", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n; rm -rf ~", false},
        {"https://user@evil.example/", false},
        {"https://exa$mple.com", false},
        {"ftp://example.com", false},
        {"https://example.com/\xC3\xA9", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(IsOpenableAddress(c.url, &why), c.ok) << c.url << " " << why;
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
    EXPECT_FALSE(IsOpenableAddress("https://example.com/" + std::string(3000, 'a')));
}

TEST_F(DeviceFixture, OpenUrlChecksThenHandsOverAndLogsRefusalsSafely)
{
    LogCapture log;
    EXPECT_TRUE(Device::OpenURL("market://details?id=" + Device::PackageIdentifier()));
    ASSERT_EQ(backend->OpenedAddresses().size(), 1u);
    EXPECT_EQ(backend->OpenedAddresses()[0], "market://details?id=com.ravo.leapriders");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "open address: market://details?id=com.ravo.leapriders"));
    EXPECT_FALSE(Device::OpenURL("file:///x\nforged log line"));
    EXPECT_EQ(backend->OpenedAddresses().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "file:///x\\x0Aforged log line"));
}

TEST_F(DeviceFixture, QuitEndsTheFrameLoop)
{
    World w;
    EXPECT_FALSE(w.QuitRequested());
    Device::Quit();
    EXPECT_TRUE(w.QuitRequested());
}

TEST_F(DeviceFixture, DeviceFactsWithDefaultsAndOverrides)
{
    EXPECT_EQ(Device::PackageIdentifier(), "com.ravo.leapriders");
    EXPECT_EQ(Device::ApiLevel(), 26);
    EXPECT_TRUE(Device::HasNetwork());
    Device::SetApiLevel(25);
    Device::SetHasNetwork(false);
    Device::SetPackageIdentifier("com.example.other");
    EXPECT_EQ(Device::ApiLevel(), 25);
    EXPECT_FALSE(Device::HasNetwork());
    EXPECT_EQ(Device::PackageIdentifier(), "com.example.other");
    EXPECT_FALSE(Device::IsAppInstalled("com.facebook.katana"));
    backend->SetInstalled("com.facebook.katana");
    EXPECT_TRUE(Device::IsAppInstalled("com.facebook.katana"));
    EXPECT_FALSE(Device::IsAppInstalled(""));
    Device::Reset();
    EXPECT_EQ(Device::ApiLevel(), 26);
}
