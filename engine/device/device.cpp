#include "engine/device/device.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/device/address_check.h"
#include "engine/device/headless_device_backend.h"

namespace engine
{
namespace
{
struct State
{
    std::shared_ptr<DeviceBackend> backend = std::make_shared<HeadlessDeviceBackend>();
    ToastQueue toasts;
    std::string packageId = "com.ravo.leapriders";
    int apiLevel = 26;
    bool online = true;
};

State& S()
{
    static State s;
    return s;
}
} // namespace

DeviceBackend& Device::Backend() { return *S().backend; }

void Device::SetBackend(std::shared_ptr<DeviceBackend> backend)
{
    S().backend = backend ? std::move(backend) : std::make_shared<HeadlessDeviceBackend>();
}

void Device::Vibrate(int milliseconds, int amplitude)
{
    if (milliseconds <= 0 || amplitude <= 0) {
        Log::Infof("vibration of {} ms at amplitude {} skipped: nothing to play", milliseconds, amplitude);
        return;
    }
    S().backend->Vibrate(std::min(milliseconds, 10000), std::min(amplitude, 255));
}

void Device::VibrateDefault() { S().backend->VibrateDefault(); }

void Device::ShowToast(std::string text, ToastLength length)
{
    Log::Infof("toast: {}", PrintableForLog(text));
    S().backend->ShowToast(text);
    const float seconds = length == ToastLength::Long ? ToastQueue::kLong : ToastQueue::kShort;
    if (!S().toasts.Show(std::move(text), seconds, Time::RealtimeSinceStartup()))
        Log::Warning("toast dropped: too many messages waiting");
}

const Toast* Device::CurrentToast() { return S().toasts.Current(Time::RealtimeSinceStartup()); }
ToastQueue& Device::Toasts() { return S().toasts; }

bool Device::OpenURL(std::string_view url)
{
    std::string why;
    if (!IsOpenableAddress(url, &why)) {
        Log::Warningf("open address refused: '{}' ({})", PrintableForLog(url), why);
        return false;
    }
    return S().backend->OpenURL(std::string(url));
}

void Device::Quit()
{
    World* w = World::Current();
    if (!w) {
        Log::Warning("quit asked with no world running");
        return;
    }
    Log::Info("quit requested");
    w->RequestQuit();
}

bool Device::IsAppInstalled(const std::string& packageId)
{
    if (packageId.empty()) return false;
    return S().backend->IsAppInstalled(packageId);
}

const std::string& Device::PackageIdentifier() { return S().packageId; }
void Device::SetPackageIdentifier(std::string id) { S().packageId = std::move(id); }
int Device::ApiLevel() { return S().apiLevel; }
void Device::SetApiLevel(int level) { S().apiLevel = level; }
bool Device::HasNetwork() { return S().online; }
void Device::SetHasNetwork(bool online) { S().online = online; }

void Device::Reset() { S() = State{}; }
} // namespace engine
