#include "engine/device/headless_device_backend.h"

#include "engine/core/log.h"

namespace engine
{
void HeadlessDeviceBackend::Vibrate(int milliseconds, int amplitude)
{
    vibrations_.push_back({milliseconds, amplitude});
    Log::Infof("vibrate {} ms at amplitude {}", milliseconds, amplitude);
}

void HeadlessDeviceBackend::VibrateDefault()
{
    vibrations_.push_back({0, 0});
    Log::Info("vibrate (default pattern)");
}

void HeadlessDeviceBackend::ShowToast(const std::string& text) { toasts_.push_back(text); }

bool HeadlessDeviceBackend::OpenURL(const std::string& url)
{
    opened_.push_back(url);
    Log::Infof("open address: {}", url);
    return true;
}
} // namespace engine
