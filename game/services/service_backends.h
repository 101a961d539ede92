#pragma once
// Where the game's service objects find the outside services. Each backend is made on first
// use: the desktop one, set up from Options(); tests install fakes with Set*. Main thread.
#include <memory>
#include <string>

#include "game/services/ads_mediation.h"
#include "game/services/analytics_services.h"
#include "game/services/attribution_service.h"
#include "game/services/house_ads.h"
#include "game/services/remote_config_service.h"
#include "game/services/store_service.h"

/// Settings of the desktop backends (command line: --remote-config, --ads-fill, --ads-latency).
struct DesktopServiceOptions
{
    std::string remoteConfigPath; ///< empty: remote_config.json in the data folder
    HouseAdsOptions ads;
    /// Wait at each frame's start for the services' background work started so far (it takes
    /// microseconds on desktop): the frame a result arrives on no longer depends on thread
    /// timing, so a seed and an input script reproduce a run.
    bool settleEachFrame = true;
};

class ServiceBackends
{
public:
    static AnalyticsService& Analytics();
    static SocialService& Social();
    static GameAnalyticsService& GameAnalytics();
    static RemoteConfigService& RemoteConfig();
    static AdsMediation& Ads();
    static AttributionService& Attribution();
    static StoreService& Store();

    static void SetAnalytics(std::unique_ptr<AnalyticsService> s);
    static void SetSocial(std::unique_ptr<SocialService> s);
    static void SetGameAnalytics(std::unique_ptr<GameAnalyticsService> s);
    static void SetRemoteConfig(std::unique_ptr<RemoteConfigService> s);
    static void SetAds(std::unique_ptr<AdsMediation> s);
    static void SetAttribution(std::unique_ptr<AttributionService> s);
    static void SetStore(std::unique_ptr<StoreService> s);

    /// Read when a desktop backend is made; set before the game starts.
    static DesktopServiceOptions& Options();
    /// Hands on buffered events of the three analytics backends.
    static void FlushAnalytics();
    /// With Options().settleEachFrame: waits for the analytics and remote configuration
    /// backends' pending work. Called by the start-up and configuration steps each frame.
    static void Settle();
    /// Drops every backend (their threads end); the next use makes new ones. Options stay.
    static void Reset();
};
