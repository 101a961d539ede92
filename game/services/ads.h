#pragma once
// Ad pacing: runs the ads mediation SDK for the game, keeps an interstitial loaded, paces
// interstitials by time and by races played, offers rewarded videos (with an interstitial
// standing in when the configuration allows) and a bottom banner. Every step is reported to
// analytics. Times are seconds of real time since the process started.
#include <functional>
#include <optional>
#include <string>

#include "game/services/ads_mediation.h"
#include "game/util/singleton.h"

namespace Ravo
{
enum class InterstitialState
{
    NotReady = 0,
    LoadFailed = 1,
    Available = 2,
};

enum class RewardedVideoState
{
    Closed = 0,
    NotReady = 1,
    Failed = 2,
    Watched = 3,
};

class Ads : public Singleton<Ads>, public AdsMediationListener
{
public:
    enum class State
    {
        NotInitialized = 0,
        Initializing = 1,
        Initialized = 2,
    };
    using RewardedVideoCallback = std::function<void(RewardedVideoState)>;

    static constexpr const char* NoInternetText = "No internet connection. Try again";
    static constexpr const char* NoVideoText = "No video available at the moment. Try again later";
    static constexpr const char* VideoFailedText = "Video failed to show. Please retry";

    /// Starts ad pacing once; later calls do nothing.
    void Init();
    /// Shows an interstitial if pacing allows; true when the SDK had one ready (even if it
    /// is then refused). onFinished runs at once when refused, else when the ad is on
    /// screen or has failed to show.
    bool ShowInterstitial(std::function<void()> onFinished);
    bool InterstitialAllowed() const { return interstitialAllowed_; }
    /// The play state forbids interstitials during a race; the banner comes down for it too.
    void SetInterstitialAllowed(bool allowed);
    void ShowRewardedVideo(const std::string& place, RewardedVideoCallback callback);
    bool RewardedVideoReady() const;
    /// The pacing rule.
    bool CanShowInterstitial() const;
    bool InterstitialValid() const;
    /// Shows the banner when allowed (loading it first), never while a race is on. A screen
    /// that wants it asks here and hides it when it goes.
    void ShowBanner();
    void HideBanner();
    /// A screen has asked for the banner and not hidden it since.
    bool BannerRequested() const { return bannerRequested_; }
    void LoadBanner();
    bool CanShowBanner() const;
    bool BannerValid() const { return state == State::Initialized; }
    /// The platform's pause notification, passed on to the SDK.
    void OnApplicationPause(bool paused);

    void LoadInterstitial(bool showImediately);
    void ShowReadyInterstitial(std::function<void()> onFinished);

    // Fields.
    float interstitialLoadDelayTime = 3; ///< seconds (scaled) before the first load after start
    int maxInterstitialAttempts = 3;
    int nInterstitialAttempts = 0;
    bool interstitialShown = false;
    bool showingInterstitial = false;
    bool requestingInterstitial = false;
    bool interstitialAsRewardedVideo = false;
    float lastInterstitialShowTime = 0;  ///< seconds, real time
    float lastRewardedVideoShowTime = 0; ///< seconds, real time
    int nPlaysUntilLastAd = 0;
    InterstitialState interstitialState = InterstitialState::NotReady;
    State state = State::NotInitialized;
    RewardedVideoCallback rewardedVideoCallback;
    RewardedVideoState rewardedVideoState = RewardedVideoState::Closed;
    std::string rewardedVideoTriggerPlace;
    std::function<void()> onIntersitialRequestProcessed;
    bool isBannerReady = false;

    // SDK events.
    void OnRewardedVideoAdShowFailed(const std::string& error) override;
    void OnRewardedVideoAdOpened() override;
    void OnRewardedVideoAdClosed() override;
    void OnRewardedVideoAdEnded() override;
    void OnRewardedVideoAdRewarded() override;
    void OnInterstitialAdReady() override;
    void OnInterstitialAdLoadFailed(const std::string& error) override;
    void OnInterstitialAdShowSucceeded() override;
    void OnInterstitialAdShowFailed(const std::string& error) override;
    void OnInterstitialAdClosed() override;
    void OnInterstitialAdClicked() override;
    void OnBannerAdLoaded() override;
    void OnBannerAdLoadFailed(const std::string& error) override;
    void OnBannerAdClicked() override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static float Now();
    void Retry();
    void RewardedClosedPath();
    void RewardedFailurePath();
    void ShowUnavailableToast();
    void ReleaseInterstitialCaller();

    bool interstitialAllowed_ = true;
    bool bannerRequested_ = false; ///< a banner that loads is shown only while it is wanted
    bool listening_ = false;
    std::optional<double> loadAt_; ///< scaled time of the delayed first load
};
} // namespace Ravo

using Ads = Ravo::Ads;
