#include "game/services/config.h"

#include <limits>

#include "game/services/ads.h"
#include "game/services/service_backends.h"

namespace
{
/// The service's 64-bit integers as int; beyond the range they stop at its ends.
int Narrow(int64_t v)
{
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
} // namespace

Config::Config() = default;

void Config::Init()
{
    State expected = State::None;
    if (!shared_->state.compare_exchange_strong(expected, State::Initializing)) return;
    RemoteDefaults defaults{
        {KeyMediationAppKey, std::string(DEFAULT_APP_KEY)},
        {KeyInterstitialCappingTime, double(interstitialCappingTime_)},
        {KeyInterstitialRewardedVideoCappingTime, double(interstitialRewardedVideoCappingTime_)},
        {KeyFirstInterstitialCappingTime, double(firstInterstitialCappingTime_)},
        {KeyInterstitialAsRewadedVideo, interstitialAsRewadedVideo_},
        {KeyGamesForInterstitial, int64_t(gamesForInterstitial_)},
        {KeyGamesForRating, int64_t(gamesForRating_)},
        {KeyRewardMultiplier, int64_t(rewardMultiplier_)},
        {KeyBannerEnabled, bannerEnabled_},
    };
    RemoteConfigService* service = &ServiceBackends::RemoteConfig();
    // The handlers may run on the service's thread: they touch only the shared flags.
    std::shared_ptr<Shared> shared = shared_;
    service->SetDefaultsAsync(std::move(defaults), [shared, service] {
        shared->state = State::Initialized;
        shared->stepEnabled = true;
        service->FetchAndActivateAsync([shared](bool) {
            shared->state = State::Fetched;
            shared->stepEnabled = true;
        });
    });
}

void Config::Update()
{
    ServiceBackends::Settle();
    if (!shared_->stepEnabled.load()) return;
    const State s = shared_->state.load();
    if (s != State::Initialized && s != State::Fetched) return;
    // Taken before reading: a completion that lands meanwhile asks for another load.
    if (!shared_->stepEnabled.exchange(false)) return;
    ReadValues();
}

void Config::LoadConfigs()
{
    shared_->stepEnabled = false;
    ReadValues();
}

void Config::ReadValues()
{
    RemoteConfigService& s = ServiceBackends::RemoteConfig();
    mediationAppKey_ = s.GetString(KeyMediationAppKey);
    interstitialCappingTime_ = static_cast<float>(s.GetDouble(KeyInterstitialCappingTime));
    interstitialRewardedVideoCappingTime_ = static_cast<float>(s.GetDouble(KeyInterstitialRewardedVideoCappingTime));
    firstInterstitialCappingTime_ = static_cast<float>(s.GetDouble(KeyFirstInterstitialCappingTime));
    interstitialAsRewadedVideo_ = s.GetBool(KeyInterstitialAsRewadedVideo);
    gamesForInterstitial_ = Narrow(s.GetLong(KeyGamesForInterstitial));
    gamesForRating_ = Narrow(s.GetLong(KeyGamesForRating));
    rewardMultiplier_ = Narrow(s.GetLong(KeyRewardMultiplier));
    bannerEnabled_ = s.GetBool(KeyBannerEnabled);
    ++loadCount_;
    if (Ravo::Ads* ads = Ravo::Ads::Instance()) ads->Init();
}
