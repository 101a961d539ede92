#pragma once
// What the services ask of the screens and of the phone bridge, as replaceable functions:
// the scene manager (open the race scene, loading and banner shields) and the device
// (toasts, network state). The defaults go to the scene manager and to engine::Device;
// tests put in their own.
#include <functional>
#include <string>

struct ServiceHooks
{
    /// GameManager's start of the race: OpenScene(Gameplay, none, Additive).
    std::function<void()> openRaceScene;
    /// SceneManager.ShowLoading(animation, opacity) and HideLoading().
    std::function<void(bool animation, float opacity)> showLoading;
    std::function<void()> hideLoading;
    /// SceneManager.ShowBannerShield() and HideBannerShield().
    std::function<void()> showBannerShield;
    std::function<void()> hideBannerShield;
    /// A short message on screen (the phone's toast).
    std::function<void(const std::string& text)> showToast;
    /// Whether the device has a network connection.
    std::function<bool()> hasNetwork;

    static ServiceHooks& Get();
    /// Back to the defaults (tests).
    static void Reset();
    static ServiceHooks Defaults();
};
