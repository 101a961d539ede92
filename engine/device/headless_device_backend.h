#pragma once
// The phone bridge of headless runs: every request becomes a log line and is counted, nothing
// leaves the process.
#include <set>
#include <string>
#include <vector>

#include "engine/device/device_backend.h"

namespace engine
{
class HeadlessDeviceBackend : public DeviceBackend
{
public:
    HeadlessDeviceBackend();
    const char* Name() const override { return "headless"; }
    void Vibrate(int milliseconds, int amplitude) override;
    void VibrateDefault() override;
    void ShowToast(const std::string& text) override;
    bool OpenURL(const std::string& url) override;
    bool IsAppInstalled(const std::string& packageId) override { return installed_.count(packageId) > 0; }

    /// Pretends the app with this package identifier is installed.
    void SetInstalled(const std::string& packageId) { installed_.insert(packageId); }

    struct Vibration
    {
        int milliseconds, amplitude; ///< 0, 0 for the default vibration
    };
    static constexpr std::size_t kVibrationRecord = 1024; ///< the newest vibrations kept
    /// The vibrations asked for, oldest first (the oldest half goes once the record is full).
    const std::vector<Vibration>& Vibrations() const { return vibrations_; }
    const std::vector<std::string>& OpenedAddresses() const { return opened_; }
    const std::vector<std::string>& Toasts() const { return toasts_; }

private:
    void Record(Vibration v);

    std::vector<Vibration> vibrations_;
    std::vector<std::string> opened_;
    std::vector<std::string> toasts_;
    std::set<std::string> installed_;
};
} // namespace engine
