#include "engine/device/headless_device_backend.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine
{
HeadlessDeviceBackend::HeadlessDeviceBackend() { vibrations_.reserve(kVibrationRecord); }

void HeadlessDeviceBackend::Record(Vibration v)
{
    // A race vibrates at every leap: the record keeps the newest and never grows past its room.
    if (vibrations_.size() == kVibrationRecord)
        vibrations_.erase(vibrations_.begin(), vibrations_.begin() + kVibrationRecord / 2);
    vibrations_.push_back(v);
}

void HeadlessDeviceBackend::Vibrate(int milliseconds, int amplitude)
{
    Record({milliseconds, amplitude});
    // Formatted on the stack: a vibration in play allocates nothing.
    char line[64];
    const auto end = fmt::format_to_n(line, sizeof line, "vibrate {} ms at amplitude {}", milliseconds, amplitude);
    Log::Info(std::string_view(line, std::min(end.size, sizeof line)));
}

void HeadlessDeviceBackend::VibrateDefault()
{
    Record({0, 0});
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
