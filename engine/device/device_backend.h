#pragma once
// What the phone bridge does on this platform. The headless backend logs; the windowed face
// supplies one that rumbles a game controller and opens addresses with SDL_OpenURL.
#include <string>

namespace engine
{
class DeviceBackend
{
public:
    virtual ~DeviceBackend() = default;
    virtual const char* Name() const = 0;
    /// One vibration: milliseconds and strength 1..255 (already checked by Device).
    virtual void Vibrate(int milliseconds, int amplitude) = 0;
    /// The platform's default vibration (its own fixed pattern).
    virtual void VibrateDefault() = 0;
    /// Shows a short message (Device keeps the queue the UI draws; this is for platforms that
    /// show it themselves).
    virtual void ShowToast(const std::string& text) = 0;
    /// Opens an address (already checked by Device); false when nothing could open it.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual bool IsAppInstalled(const std::string& packageId) = 0;
};
} // namespace engine
