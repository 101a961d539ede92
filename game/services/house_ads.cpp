#include "game/services/house_ads.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/time.h"

HouseAds::HouseAds(HouseAdsOptions options, std::function<double()> clock)
    : options_(options), clock_(clock ? std::move(clock) : [] { return engine::Time::RealtimeSinceStartup(); }),
      rng_(options.seed)
{
    char id[40];
    std::snprintf(id, sizeof id, "house-%016llx", static_cast<unsigned long long>(rng_()));
    advertiserId_ = id;
}

void HouseAds::After(double seconds, std::function<void()> run)
{
    pending_.push_back({Now() + seconds, std::move(run)});
}

void HouseAds::Emit(std::function<void(AdsMediationListener&)> event)
{
    // Events reach the game on its next pump, as an SDK's callbacks do.
    After(0, [this, event = std::move(event)] {
        if (listener_) event(*listener_);
    });
}

bool HouseAds::Fills()
{
    const float fill = std::clamp(options_.fillRate, 0.f, 1.f);
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng_) < fill;
}

void HouseAds::Init(const std::string& appKey)
{
    if (initialized_) return;
    initialized_ = true;
    appKey_ = appKey;
    engine::Log::Infof("house ads: started (app key {})", appKey);
    LoadRewarded();
}

void HouseAds::LoadInterstitial()
{
    if (!initialized_ || interstitial_ == Unit::Loading) return;
    interstitial_ = Unit::Loading;
    const bool fills = Fills();
    After(options_.loadLatency, [this, fills] {
        if (fills) {
            interstitial_ = Unit::Ready;
            if (listener_) listener_->OnInterstitialAdReady();
        } else {
            interstitial_ = Unit::None;
            if (listener_) listener_->OnInterstitialAdLoadFailed("no fill");
        }
    });
}

void HouseAds::ShowInterstitial(const std::string& placement)
{
    if (interstitial_ != Unit::Ready || showing_) {
        const std::string why = showing_ ? "an ad is on screen" : "no ad loaded";
        Emit([why](AdsMediationListener& l) { l.OnInterstitialAdShowFailed(why); });
        return;
    }
    interstitial_ = Unit::None;
    showing_ = Showing{OverlayKind::Interstitial, placement, Now()};
    Emit([](AdsMediationListener& l) {
        l.OnInterstitialAdOpened();
        l.OnInterstitialAdShowSucceeded();
    });
}

void HouseAds::LoadRewarded()
{
    if (rewarded_ != Unit::None) return;
    rewarded_ = Unit::Loading;
    const bool fills = Fills();
    After(options_.loadLatency, [this, fills] {
        if (fills) {
            rewarded_ = Unit::Ready;
            if (listener_) listener_->OnRewardedVideoAvailabilityChanged(true);
        } else {
            rewarded_ = Unit::None;
            After(options_.rewardedRetrySeconds, [this] { LoadRewarded(); });
        }
    });
}

void HouseAds::ShowRewardedVideo()
{
    if (rewarded_ != Unit::Ready || showing_) {
        Emit([](AdsMediationListener& l) { l.OnRewardedVideoAdShowFailed("no video available"); });
        return;
    }
    rewarded_ = Unit::None;
    showing_ = Showing{OverlayKind::RewardedVideo, {}, Now()};
    Emit([](AdsMediationListener& l) {
        l.OnRewardedVideoAvailabilityChanged(false);
        l.OnRewardedVideoAdOpened();
        l.OnRewardedVideoAdStarted();
    });
}

void HouseAds::LoadBanner()
{
    if (!initialized_ || banner_ != Unit::None) return;
    banner_ = Unit::Loading;
    const bool fills = Fills();
    After(options_.loadLatency, [this, fills] {
        banner_ = fills ? Unit::Ready : Unit::None;
        if (!listener_) return;
        if (fills)
            listener_->OnBannerAdLoaded();
        else
            listener_->OnBannerAdLoadFailed("no fill");
    });
}

void HouseAds::DisplayBanner() { bannerShown_ = true; }

void HouseAds::HideBanner() { bannerShown_ = false; }

void HouseAds::ClickBanner()
{
    if (BannerVisible()) Emit([](AdsMediationListener& l) { l.OnBannerAdClicked(); });
}

std::optional<HouseAds::OverlayView> HouseAds::Overlay() const
{
    if (!showing_) return std::nullopt;
    const float length =
        showing_->kind == OverlayKind::Interstitial ? options_.interstitialSeconds : options_.rewardedSeconds;
    const float left = std::max(0.f, length - float(Now() - showing_->openedAt));
    // An interstitial may be closed once its countdown ends; a rewarded video at any time
    // (closing early forfeits the reward).
    const bool canClose = showing_->kind == OverlayKind::RewardedVideo || left <= 0.f;
    return OverlayView{showing_->kind, showing_->placement, left, canClose};
}

void HouseAds::CloseOverlay()
{
    auto view = Overlay();
    if (!view || !view->canClose) return;
    const OverlayKind kind = showing_->kind;
    showing_.reset();
    if (kind == OverlayKind::Interstitial) {
        Emit([](AdsMediationListener& l) { l.OnInterstitialAdClosed(); });
    } else {
        Emit([](AdsMediationListener& l) { l.OnRewardedVideoAdClosed(); });
        LoadRewarded();
    }
}

void HouseAds::ClickOverlay()
{
    if (!showing_) return;
    if (showing_->kind == OverlayKind::Interstitial)
        Emit([](AdsMediationListener& l) { l.OnInterstitialAdClicked(); });
    else
        Emit([](AdsMediationListener& l) { l.OnRewardedVideoAdClicked(); });
}

void HouseAds::Pump()
{
    // A rewarded video that has played to its end pays out, then (headless) closes.
    if (showing_ && showing_->kind == OverlayKind::RewardedVideo && !showing_->ended &&
        Now() - showing_->openedAt >= options_.rewardedSeconds) {
        showing_->ended = true;
        Emit([](AdsMediationListener& l) {
            l.OnRewardedVideoAdEnded();
            l.OnRewardedVideoAdRewarded();
        });
    }
    if (options_.autoClose && showing_) {
        if (auto view = Overlay(); view && view->secondsLeft <= 0.f) CloseOverlay();
    }
    // Run what is due; work queued meanwhile waits for the next pump.
    const double now = Now();
    const std::size_t n = pending_.size();
    std::size_t done = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        if (p.at <= now) {
            p.run();
            ++done;
        } else {
            pending_.push_back(std::move(p));
        }
    }
}
