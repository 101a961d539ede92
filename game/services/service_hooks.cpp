#include "game/services/service_hooks.h"

#include "engine/device/device.h"
#include "game/ui/scene_manager.h"

using Ravo::SceneManager;

ServiceHooks ServiceHooks::Defaults()
{
    ServiceHooks h;
    h.openRaceScene = [] {
        if (SceneManager* sm = SceneManager::Instance())
            sm->OpenScene(Ravo::SceneID::Gameplay, {}, Ravo::SceneOpenType::Additive);
    };
    h.showLoading = [](bool animation, float opacity) {
        if (SceneManager* sm = SceneManager::Instance()) sm->ShowLoading(animation, opacity);
    };
    h.hideLoading = [] {
        if (SceneManager* sm = SceneManager::Instance()) sm->HideLoading();
    };
    h.showBannerShield = [] {
        if (SceneManager* sm = SceneManager::Instance()) sm->ShowBannerShield();
    };
    h.hideBannerShield = [] {
        if (SceneManager* sm = SceneManager::Instance()) sm->HideBannerShield();
    };
    h.showToast = [](const std::string& text) { engine::Device::ShowToast(text, engine::ToastLength::Short); };
    h.hasNetwork = [] { return engine::Device::HasNetwork(); };
    return h;
}

ServiceHooks& ServiceHooks::Get()
{
    static ServiceHooks hooks = Defaults();
    return hooks;
}

void ServiceHooks::Reset() { Get() = Defaults(); }
