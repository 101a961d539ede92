#pragma once
// The ads mediation SDK: interstitial, rewarded-video and banner units and their events.
// Events reach the listener on the main thread, from Pump().
#include <string>

class AdsMediationListener
{
public:
    virtual ~AdsMediationListener() = default;
    virtual void OnRewardedVideoAdShowFailed(const std::string& error) {}
    virtual void OnRewardedVideoAdOpened() {}
    virtual void OnRewardedVideoAdClosed() {}
    virtual void OnRewardedVideoAdStarted() {}
    virtual void OnRewardedVideoAdEnded() {}
    virtual void OnRewardedVideoAdRewarded() {}
    virtual void OnRewardedVideoAdClicked() {}
    virtual void OnRewardedVideoAvailabilityChanged(bool available) {}
    virtual void OnInterstitialAdReady() {}
    virtual void OnInterstitialAdLoadFailed(const std::string& error) {}
    virtual void OnInterstitialAdOpened() {}
    virtual void OnInterstitialAdClosed() {}
    virtual void OnInterstitialAdShowSucceeded() {}
    virtual void OnInterstitialAdShowFailed(const std::string& error) {}
    virtual void OnInterstitialAdClicked() {}
    virtual void OnBannerAdLoaded() {}
    virtual void OnBannerAdLoadFailed(const std::string& error) {}
    virtual void OnBannerAdClicked() {}
};

class AdsMediation
{
public:
    virtual ~AdsMediation() = default;
    /// Every event goes to this listener (none: events are dropped).
    virtual void SetListener(AdsMediationListener* listener) = 0;
    virtual std::string GetAdvertiserId() = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void Init(const std::string& appKey) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    /// Empty placement: none.
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;
    /// The SDK's smart size, at the bottom of the screen.
    virtual void LoadBanner() = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    /// Delivers due events; called once a frame on the main thread.
    virtual void Pump() {}
};
