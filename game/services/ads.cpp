#include "game/services/ads.h"

#include <charconv>
#include <exception>

#include "engine/core/float_chars.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/data/profile.h"
#include "game/services/analytics.h"
#include "game/services/attribution.h"
#include "game/services/config.h"
#include "game/services/service_backends.h"
#include "game/services/service_hooks.h"

namespace Ravo
{
namespace
{
/// A float in its shortest round-trip form: 60 -> "60", 45.5 -> "45.5".
std::string Shortest(float v)
{
    char buf[32];
    auto r = engine::FloatToChars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

/// Runs an SDK call whose exceptions are swallowed; false when it threw.
template <class F>
bool Guarded(const char* what, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Errorf("Ads: {} failed: {}", what, e.what());
    } catch (...) {
        engine::Log::Errorf("Ads: {} failed", what);
    }
    return false;
}

Config* Cfg() { return Config::Instance(); }
} // namespace

float Ads::Now() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }

void Ads::Init()
{
    if (state != State::NotInitialized) return;
    state = State::Initializing;
    Profile* profile = Profile::Instance();
    nPlaysUntilLastAd = profile ? profile->PlayCount() : 0;
    lastInterstitialShowTime = Now();
    AdsMediation& sdk = ServiceBackends::Ads();
    sdk.SetListener(this);
    listening_ = true;
    const std::string id = sdk.GetAdvertiserId();
    sdk.SetUserId(id);
    Attribution::SetUserId(id);
    // The key loaded first; one fetched later takes effect on the next start of the app.
    Config* cfg = Cfg();
    sdk.Init(cfg ? cfg->MediationAppKey() : Config::DEFAULT_APP_KEY);
    if (interstitialLoadDelayTime > 0)
        loadAt_ = engine::Time::Now() + interstitialLoadDelayTime;
    else
        LoadInterstitial(false);
    state = State::Initialized;
}

void Ads::Update()
{
    if (state != State::Initialized) return;
    if (loadAt_ && engine::Time::Now() >= *loadAt_) {
        loadAt_.reset();
        LoadInterstitial(false);
    }
    ServiceBackends::Ads().Pump();
}

void Ads::OnDestroy()
{
    if (listening_) ServiceBackends::Ads().SetListener(nullptr);
    Singleton<Ads>::OnDestroy();
}

bool Ads::CanShowInterstitial() const
{
    Profile* profile = Profile::Instance();
    Config* cfg = Cfg();
    if (!profile || !cfg) return false;
    if (profile->VIP() || state != State::Initialized || showingInterstitial || requestingInterstitial) return false;
    const float now = Now();
    if (now - lastRewardedVideoShowTime < cfg->InterstitialRewardedVideoCappingTime()) return false;
    if (profile->PlayCount() - nPlaysUntilLastAd >= cfg->GamesForInterstitial()) return true;
    const float capping = interstitialShown ? cfg->InterstitialCappingTime() : cfg->FirstInterstitialCappingTime();
    return now - lastInterstitialShowTime >= capping;
}

bool Ads::InterstitialValid() const
{
    return state == State::Initialized && !showingInterstitial && !requestingInterstitial;
}

bool Ads::RewardedVideoReady() const
{
    return state == State::Initialized && ServiceBackends::Ads().IsRewardedVideoAvailable();
}

bool Ads::ShowInterstitial(std::function<void()> onFinished)
{
    if (!CanShowInterstitial()) {
        if (onFinished) onFinished();
        return false;
    }
    Analytics::LogEvent("ad_fs_requested");
    if (ServiceBackends::Ads().IsInterstitialReady()) {
        showingInterstitial = false;
        ShowReadyInterstitial(std::move(onFinished));
        return true;
    }
    switch (interstitialState) {
    case InterstitialState::Available: Analytics::LogEvent("ad_fs_ready"); break;
    case InterstitialState::LoadFailed: Analytics::LogEvent("ad_fs_load_failed"); break;
    case InterstitialState::NotReady: Analytics::LogEvent("ad_fs_not_ready"); break;
    }
    LoadInterstitial(false);
    if (onFinished) onFinished();
    return false;
}

void Ads::LoadInterstitial(bool showImediately)
{
    showingInterstitial = showImediately;
    interstitialState = InterstitialState::NotReady;
    nInterstitialAttempts = 0;
    requestingInterstitial = true;
    Guarded("loading an interstitial", [] { ServiceBackends::Ads().LoadInterstitial(); });
}

void Ads::ShowReadyInterstitial(std::function<void()> onFinished)
{
    if (!interstitialAllowed_) {
        if (onFinished) onFinished();
        return;
    }
    onIntersitialRequestProcessed = onFinished;
    showingInterstitial = false;
    Config* cfg = Cfg();
    const std::string placement = "FS" + Shortest(cfg ? cfg->InterstitialCappingTime() : 60.f);
    if (!Guarded("showing an interstitial", [&] { ServiceBackends::Ads().ShowInterstitial(placement); })) {
        onIntersitialRequestProcessed = nullptr;
        if (onFinished) onFinished();
    }
}

void Ads::ReleaseInterstitialCaller()
{
    // Taken out before the call: the caller is released once, and may ask again from inside.
    std::function<void()> done = std::move(onIntersitialRequestProcessed);
    onIntersitialRequestProcessed = nullptr;
    if (done) done();
}

void Ads::Retry()
{
    if (interstitialAsRewardedVideo) {
        RewardedFailurePath();
        interstitialAsRewardedVideo = false;
        Analytics::LogEvent("fs_as_rw_failed");
        return;
    }
    nInterstitialAttempts += 1;
    if (nInterstitialAttempts < maxInterstitialAttempts) {
        Guarded("loading an interstitial", [] { ServiceBackends::Ads().LoadInterstitial(); });
    } else {
        showingInterstitial = false;
        requestingInterstitial = false;
    }
}

void Ads::OnInterstitialAdReady()
{
    requestingInterstitial = false;
    interstitialState = InterstitialState::Available;
    if (showingInterstitial) ShowReadyInterstitial(onIntersitialRequestProcessed);
}

void Ads::OnInterstitialAdLoadFailed(const std::string&)
{
    interstitialState = InterstitialState::LoadFailed;
    Retry();
}

void Ads::OnInterstitialAdShowSucceeded()
{
    if (interstitialAsRewardedVideo) {
        Analytics::LogEvent("fs_as_rw_shown", "place", rewardedVideoTriggerPlace);
        return;
    }
    Profile* profile = Profile::Instance();
    nPlaysUntilLastAd = profile ? profile->PlayCount() : nPlaysUntilLastAd;
    Analytics::LogEvent("ad_fs_shown");
    lastInterstitialShowTime = Now();
    interstitialShown = true;
    ReleaseInterstitialCaller();
}

void Ads::OnInterstitialAdShowFailed(const std::string&)
{
    Analytics::LogEvent("ad_fs_show_failed");
    Retry();
    ReleaseInterstitialCaller();
}

void Ads::OnInterstitialAdClosed()
{
    if (interstitialAsRewardedVideo) {
        lastRewardedVideoShowTime = Now();
        rewardedVideoState = RewardedVideoState::Watched;
        RewardedClosedPath();
        interstitialAsRewardedVideo = false;
    }
    LoadInterstitial(false);
}

void Ads::OnInterstitialAdClicked()
{
    if (!interstitialAsRewardedVideo) Analytics::LogEvent("ad_fs_clicked");
}

void Ads::ShowRewardedVideo(const std::string& place, RewardedVideoCallback callback)
{
    rewardedVideoTriggerPlace = place;
    Analytics::LogEvent("ad_rw_clicked", "place", place);
    if (rewardedVideoCallback) {
        if (callback) callback(RewardedVideoState::Closed);
        return;
    }
    AdsMediation& sdk = ServiceBackends::Ads();
    Config* cfg = Cfg();
    const bool asInterstitial = cfg && cfg->InterstitialAsRewadedVideo();
    if (RewardedVideoReady() || (asInterstitial && InterstitialValid() && sdk.IsInterstitialReady())) {
        rewardedVideoCallback = std::move(callback);
        rewardedVideoState = RewardedVideoState::Closed;
        if (auto& show = ServiceHooks::Get().showLoading) show(true, 0.7f);
        if (sdk.IsRewardedVideoAvailable()) {
            Guarded("showing a rewarded video", [&] { sdk.ShowRewardedVideo(); });
        } else if (asInterstitial) {
            onIntersitialRequestProcessed = nullptr;
            interstitialAsRewardedVideo = true;
            Guarded("showing an interstitial", [&] { sdk.ShowInterstitial(""); });
        }
        return;
    }
    Analytics::LogEvent("ad_rw_not_available");
    if (callback) callback(RewardedVideoState::NotReady);
    ShowUnavailableToast();
}

void Ads::ShowUnavailableToast()
{
    auto& hooks = ServiceHooks::Get();
    const bool online = !hooks.hasNetwork || hooks.hasNetwork();
    if (hooks.showToast) hooks.showToast(online ? NoVideoText : NoInternetText);
}

void Ads::OnRewardedVideoAdOpened()
{
    Analytics::LogEvent("ad_rw_shown", "place", rewardedVideoTriggerPlace);
    if (auto& hide = ServiceHooks::Get().hideLoading) hide();
}

void Ads::OnRewardedVideoAdEnded() { rewardedVideoState = RewardedVideoState::Watched; }

void Ads::OnRewardedVideoAdRewarded() { rewardedVideoState = RewardedVideoState::Watched; }

void Ads::OnRewardedVideoAdClosed() { RewardedClosedPath(); }

void Ads::OnRewardedVideoAdShowFailed(const std::string&)
{
    Analytics::LogEvent("ad_rw_show_failed");
    RewardedFailurePath();
}

void Ads::RewardedClosedPath()
{
    if (rewardedVideoState == RewardedVideoState::Watched) {
        lastRewardedVideoShowTime = Now();
        Analytics::LogEvent(interstitialAsRewardedVideo ? "fs_as_rw_watched" : "ad_rw_watched", "place",
                            rewardedVideoTriggerPlace);
    }
    if (auto& hide = ServiceHooks::Get().hideLoading) hide();
    RewardedVideoCallback done = std::move(rewardedVideoCallback);
    rewardedVideoCallback = nullptr;
    if (done) done(rewardedVideoState);
}

void Ads::RewardedFailurePath()
{
    ShowUnavailableToast();
    if (auto& hide = ServiceHooks::Get().hideLoading) hide();
    RewardedVideoCallback done = std::move(rewardedVideoCallback);
    rewardedVideoCallback = nullptr;
    if (done) done(RewardedVideoState::Failed);
    if (auto& toast = ServiceHooks::Get().showToast) toast(VideoFailedText);
}

bool Ads::CanShowBanner() const
{
    Profile* profile = Profile::Instance();
    Config* cfg = Cfg();
    return profile && cfg && !profile->VIP() && cfg->BannerEnabled() && state == State::Initialized;
}

void Ads::LoadBanner()
{
    Config* cfg = Cfg();
    if (!cfg || !cfg->BannerEnabled() || isBannerReady) return;
    Guarded("loading a banner", [] { ServiceBackends::Ads().LoadBanner(); });
}

void Ads::SetInterstitialAllowed(bool allowed)
{
    interstitialAllowed_ = allowed;
    if (!allowed && bannerRequested_) HideBanner(); // the banner never covers a race
}

void Ads::ShowBanner()
{
    bannerRequested_ = true;
    // interstitialAllowed_ is false exactly while a race is on (the play state).
    if (!CanShowBanner() || !interstitialAllowed_) return;
    if (!isBannerReady) {
        LoadBanner();
        return;
    }
    if (auto& shield = ServiceHooks::Get().showBannerShield) shield();
    Guarded("displaying the banner", [] { ServiceBackends::Ads().DisplayBanner(); });
    Analytics::LogEvent("ad_bn_shown");
}

void Ads::HideBanner()
{
    bannerRequested_ = false;
    if (auto& shield = ServiceHooks::Get().hideBannerShield) shield();
    Guarded("hiding the banner", [] { ServiceBackends::Ads().HideBanner(); });
}

void Ads::OnBannerAdLoaded()
{
    Analytics::LogEvent("ad_bn_loaded");
    isBannerReady = true;
    // Loaded after its screen has gone (the race started, the shop opened): kept for later.
    if (bannerRequested_) ShowBanner();
}

void Ads::OnBannerAdLoadFailed(const std::string&)
{
    Analytics::LogEvent("ad_bn_load_failed");
    isBannerReady = false;
}

void Ads::OnBannerAdClicked() { Analytics::LogEvent("ad_bn_clicked"); }

void Ads::OnApplicationPause(bool paused)
{
    Guarded("pausing", [&] { ServiceBackends::Ads().OnApplicationPause(paused); });
}
} // namespace Ravo
