#include "game/services/service_hooks.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

ServiceHooks ServiceHooks::Defaults()
{
    ServiceHooks h;
    h.openRaceScene = [] {
        if (engine::World* w = engine::World::Current())
            w->LoadUnitAsync("Gameplay", {.additive = true, .resetsLevelClock = true});
    };
    h.showLoading = [](bool, float) {};
    h.hideLoading = [] {};
    h.showBannerShield = [] {};
    h.hideBannerShield = [] {};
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
