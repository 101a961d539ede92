#include "game/services/game_manager.h"

#include "engine/core/find_objects.h"
#include "engine/core/time.h"
#include "game/services/ads_overlay.h"
#include "game/services/attribution.h"
#include "game/services/config.h"
#include "game/services/no_ads.h"
#include "game/services/service_backends.h"
#include "game/services/service_hooks.h"
#include "game/services/store_overlay.h"

namespace
{
// ServicesReady is process state of the start-up: tests start each case without it.
const bool kServicesReadyReset = [] {
    singleton_detail::SingletonResets().push_back([] { GameManager::SetServicesReady(false); });
    return true;
}();
} // namespace

void GameManager::Awake()
{
    (void)kServicesReadyReset;
    engine::Time::SetTargetFrameRate(60);
    AnalyticsService* analytics = &ServiceBackends::Analytics();
    // May run on the service's thread: only the flag and the service's own switch.
    analytics->CheckDependenciesAsync([analytics](DependencyStatus status) {
        if (status != DependencyStatus::Available) return;
        analytics->SetAnalyticsCollectionEnabled(true);
        SetServicesReady(true);
    });
    ServiceBackends::Social().Init();
    // The house ads' full-screen overlay and banner strip, over everything for the whole run.
    if (!world().FindObjectOfType<AdsOverlay>(true)) {
        auto& ads = world().CreateObject("AdsOverlay");
        ads.AddComponent<AdsOverlay>();
        world().DontDestroyOnLoad(ads);
    }
    // The store's outcomes, and the desktop store's confirmation sheet.
    if (!world().FindObjectOfType<StoreOverlay>(true)) {
        auto& store = world().CreateObject("StoreOverlay");
        store.AddComponent<StoreOverlay>();
        world().DontDestroyOnLoad(store);
    }
}

void GameManager::Update()
{
    ServiceBackends::Settle();
    if (!ServicesReady()) return;
    SetEnabled(false);
    started_ = true;
    if (Config* c = Config::Instance()) c->Init();
    if (Attribution* a = Attribution::Instance()) a->Init();
    // What was bought before: a VIP gets no interstitial and no banner from the first race on.
    NoAds::Restore();
    if (auto& open = ServiceHooks::Get().openRaceScene) open();
}
