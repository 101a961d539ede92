#pragma once
// The desktop ads network: house ads. A load takes a moment (latency) and can fail (fill
// rate); interstitials and rewarded videos play as full-screen overlays with a countdown
// and a close control, the banner as a bottom strip. The windowed face draws Overlay()
// and calls CloseOverlay()/ClickOverlay(); headless, overlays close themselves when their
// countdown ends. Every event is delivered from Pump() on the main thread, on real time.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "game/services/ads_mediation.h"

struct HouseAdsOptions
{
    float fillRate = 1.f;             ///< 0..1: chance that a load succeeds
    float loadLatency = 1.f;          ///< seconds from a load request to its outcome
    float interstitialSeconds = 5.f;  ///< countdown before an interstitial may be closed
    float rewardedSeconds = 15.f;     ///< length of a rewarded video
    float rewardedRetrySeconds = 5.f; ///< wait before loading a rewarded video again after a failure
    bool autoClose = true;            ///< close overlays when their countdown ends (headless)
    uint64_t seed = 1;                ///< draws of fill; apart from the game's random source
};

class HouseAds : public AdsMediation
{
public:
    enum class OverlayKind
    {
        Interstitial,
        RewardedVideo,
    };
    /// What the windowed face draws while an ad is on screen.
    struct OverlayView
    {
        OverlayKind kind;
        std::string placement;
        float secondsLeft; ///< countdown shown on the overlay
        bool canClose;     ///< the close control is active
    };

    /// clock: seconds of real time (engine::Time::RealtimeSinceStartup by default).
    explicit HouseAds(HouseAdsOptions options = {}, std::function<double()> clock = {});

    void SetListener(AdsMediationListener* listener) override { listener_ = listener; }
    std::string GetAdvertiserId() override { return advertiserId_; }
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void Init(const std::string& appKey) override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitial_ == Unit::Ready; }
    void ShowInterstitial(const std::string& placement) override;
    bool IsRewardedVideoAvailable() override { return rewarded_ == Unit::Ready; }
    void ShowRewardedVideo() override;
    void LoadBanner() override;
    void DisplayBanner() override;
    void HideBanner() override;
    void Pump() override;

    // The overlay and the banner, for the windowed face.
    std::optional<OverlayView> Overlay() const;
    void CloseOverlay();
    void ClickOverlay();
    bool BannerVisible() const { return bannerShown_ && banner_ == Unit::Ready; }
    void ClickBanner();

    bool Initialized() const { return initialized_; }
    const std::string& AppKey() const { return appKey_; }
    const std::string& UserId() const { return userId_; }
    bool Paused() const { return paused_; }
    HouseAdsOptions& Options() { return options_; }

private:
    enum class Unit
    {
        None,
        Loading,
        Ready,
    };
    struct Pending
    {
        double at;
        std::function<void()> run;
    };
    void After(double seconds, std::function<void()> run);
    void Emit(std::function<void(AdsMediationListener&)> event);
    bool Fills();
    void LoadRewarded();
    double Now() const { return clock_(); }

    HouseAdsOptions options_;
    std::function<double()> clock_;
    std::mt19937_64 rng_;
    AdsMediationListener* listener_ = nullptr;
    std::deque<Pending> pending_; ///< in time order of insertion; each runs once due
    std::string advertiserId_, userId_, appKey_;
    bool initialized_ = false, paused_ = false;
    Unit interstitial_ = Unit::None, rewarded_ = Unit::None, banner_ = Unit::None;
    bool bannerShown_ = false;
    struct Showing
    {
        OverlayKind kind;
        std::string placement;
        double openedAt;
        bool ended = false; ///< a rewarded video played to its end
    };
    std::optional<Showing> showing_;
};
