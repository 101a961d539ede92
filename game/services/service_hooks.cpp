#include "game/services/service_hooks.h"

#include "engine/core/log.h"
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
    h.showToast = [](const std::string& text) { engine::Log::Infof("toast: {}", text); };
    h.hasNetwork = [] { return true; };
    return h;
}

ServiceHooks& ServiceHooks::Get()
{
    static ServiceHooks hooks = Defaults();
    return hooks;
}

void ServiceHooks::Reset() { Get() = Defaults(); }
