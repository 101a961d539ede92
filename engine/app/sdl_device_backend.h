#pragma once
// The phone bridge on the desktop window: vibration rumbles the connected game controllers,
// addresses open in the desktop's handler through SDL (never a shell), messages go to the log
// (the UI shows the toast queue itself).
#include "engine/device/device_backend.h"

namespace engine
{
class SdlInput;

class SdlDeviceBackend : public DeviceBackend
{
public:
    explicit SdlDeviceBackend(SdlInput& input) : input_(input) {}
    const char* Name() const override { return "sdl"; }
    void Vibrate(int milliseconds, int amplitude) override;
    void VibrateDefault() override;
    void ShowToast(const std::string& text) override;
    bool OpenURL(const std::string& url) override;
    bool IsAppInstalled(const std::string& packageId) override { return false; }

private:
    SdlInput& input_;
};
} // namespace engine
