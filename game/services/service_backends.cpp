#include "game/services/service_backends.h"

#include "engine/core/app_paths.h"
#include "engine/core/random.h"
#include "game/services/desktop_analytics.h"
#include "game/services/desktop_attribution.h"
#include "game/services/desktop_event_log.h"
#include "game/services/desktop_remote_config.h"
#include "game/services/desktop_store.h"

namespace
{
struct Backends
{
    DesktopServiceOptions options;
    std::shared_ptr<DesktopEventLog> eventLog;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<SocialService> social;
    std::unique_ptr<GameAnalyticsService> gameAnalytics;
    std::unique_ptr<RemoteConfigService> remoteConfig;
    std::unique_ptr<AdsMediation> ads;
    std::unique_ptr<AttributionService> attribution;
    std::unique_ptr<StoreService> store;

    std::shared_ptr<DesktopEventLog> EventLog()
    {
        if (!eventLog) eventLog = std::make_shared<DesktopEventLog>(engine::AppPaths::Data(DesktopEventLog::FileName));
        return eventLog;
    }
};

Backends& B()
{
    static Backends b;
    return b;
}
} // namespace

AnalyticsService& ServiceBackends::Analytics()
{
    auto& b = B();
    if (!b.analytics) b.analytics = std::make_unique<DesktopAnalytics>(b.EventLog());
    return *b.analytics;
}

SocialService& ServiceBackends::Social()
{
    auto& b = B();
    if (!b.social) b.social = std::make_unique<DesktopSocial>(b.EventLog());
    return *b.social;
}

GameAnalyticsService& ServiceBackends::GameAnalytics()
{
    auto& b = B();
    if (!b.gameAnalytics) b.gameAnalytics = std::make_unique<DesktopGameAnalytics>(b.EventLog());
    return *b.gameAnalytics;
}

RemoteConfigService& ServiceBackends::RemoteConfig()
{
    auto& b = B();
    if (!b.remoteConfig) {
        const std::string source = b.options.remoteConfigPath.empty()
                                       ? engine::AppPaths::Data(DesktopRemoteConfig::SourceFileName)
                                       : b.options.remoteConfigPath;
        b.remoteConfig =
            std::make_unique<DesktopRemoteConfig>(source, engine::AppPaths::Data(DesktopRemoteConfig::ActiveFileName));
    }
    return *b.remoteConfig;
}

AdsMediation& ServiceBackends::Ads()
{
    auto& b = B();
    if (!b.ads) {
        HouseAdsOptions o = b.options.ads;
        o.seed ^= engine::Random::CurrentSeed();
        b.ads = std::make_unique<HouseAds>(o);
    }
    return *b.ads;
}

AttributionService& ServiceBackends::Attribution()
{
    auto& b = B();
    if (!b.attribution)
        b.attribution = std::make_unique<DesktopAttribution>(engine::AppPaths::Data(DesktopAttribution::FileName));
    return *b.attribution;
}

StoreService& ServiceBackends::Store()
{
    auto& b = B();
    if (!b.store) b.store = std::make_unique<DesktopStore>(engine::AppPaths::Data(DesktopStore::FileName));
    return *b.store;
}

void ServiceBackends::SetAnalytics(std::unique_ptr<AnalyticsService> s) { B().analytics = std::move(s); }
void ServiceBackends::SetSocial(std::unique_ptr<SocialService> s) { B().social = std::move(s); }
void ServiceBackends::SetGameAnalytics(std::unique_ptr<GameAnalyticsService> s) { B().gameAnalytics = std::move(s); }
void ServiceBackends::SetRemoteConfig(std::unique_ptr<RemoteConfigService> s) { B().remoteConfig = std::move(s); }
void ServiceBackends::SetAds(std::unique_ptr<AdsMediation> s) { B().ads = std::move(s); }
void ServiceBackends::SetAttribution(std::unique_ptr<AttributionService> s) { B().attribution = std::move(s); }
void ServiceBackends::SetStore(std::unique_ptr<StoreService> s) { B().store = std::move(s); }

DesktopServiceOptions& ServiceBackends::Options() { return B().options; }

void ServiceBackends::FlushAnalytics()
{
    auto& b = B();
    if (b.analytics) b.analytics->Flush();
    if (b.social) b.social->Flush();
    if (b.gameAnalytics) b.gameAnalytics->Flush();
}

void ServiceBackends::Settle()
{
    auto& b = B();
    if (!b.options.settleEachFrame) return;
    if (b.analytics) b.analytics->WaitForPendingWork();
    if (b.remoteConfig) b.remoteConfig->WaitForPendingWork();
}

void ServiceBackends::Reset()
{
    auto& b = B();
    // Threads first: their completion handlers may still touch the others.
    b.remoteConfig.reset();
    b.analytics.reset();
    b.social.reset();
    b.gameAnalytics.reset();
    b.ads.reset();
    b.attribution.reset();
    b.store.reset();
    b.eventLog.reset();
}
