#pragma once
// The phone bridge as the game reaches it: vibration, short messages, opening addresses,
// quitting, and facts about the device (package identifier, API level, network). Requests are
// checked here and carried out by a settable backend (headless: log lines).
#include <memory>
#include <string>
#include <string_view>

#include "engine/device/toast_queue.h"

namespace engine
{
class DeviceBackend;

enum class ToastLength
{
    Short, ///< 2 s
    Long   ///< 3.5 s
};

class Device
{
public:
    /// The backend in use (the headless one until another is set; none restores it).
    static DeviceBackend& Backend();
    static void SetBackend(std::shared_ptr<DeviceBackend> backend);

    /// One vibration of milliseconds at strength 1..255; a zero or negative length or strength
    /// asks for nothing and is skipped with a log line (the platform would refuse it).
    static void Vibrate(int milliseconds, int amplitude);
    /// The platform's default vibration.
    static void VibrateDefault();

    /// Queues a short message for the UI, shown in turn for 2 s (or 3.5 s) of real time.
    static void ShowToast(std::string text, ToastLength length = ToastLength::Short);
    /// The message on screen now, or none.
    static const Toast* CurrentToast();
    static ToastQueue& Toasts();

    /// Opens a web (http, https) or store (market:) address; anything else is refused with a
    /// log line. False when refused or when nothing could open it.
    static bool OpenURL(std::string_view url);
    /// Asks the frame loop to end (the app quits after this frame).
    static void Quit();
    static bool IsAppInstalled(const std::string& packageId);

    static const std::string& PackageIdentifier();
    static void SetPackageIdentifier(std::string id);
    /// The platform API level (Android SDK_INT); 26 unless set.
    static int ApiLevel();
    static void SetApiLevel(int level);
    static bool HasNetwork();
    static void SetHasNetwork(bool online);

    /// Settings back to the defaults, the headless backend, no messages (tests).
    static void Reset();
};
} // namespace engine
