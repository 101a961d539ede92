#pragma once
// Remote-tunable values of ad pacing and the rating prompt. Init registers the defaults with
// the remote configuration service and fetches; the values are loaded after each of the two
// completions (defaults, then fetch), and each load starts ad pacing.
#include <atomic>
#include <memory>
#include <string>

#include "game/util/singleton.h"

#ifndef LR_MEDIATION_APP_KEY
#error "LR_MEDIATION_APP_KEY must be set by the build"
#endif

class Config : public Singleton<Config>
{
public:
    enum class State
    {
        None = 0,
        Initializing = 1,
        Initialized = 2,
        Fetched = 3,
    };

    /// The ads mediation SDK's application key, a build setting.
    static constexpr const char* DEFAULT_APP_KEY = LR_MEDIATION_APP_KEY;

    // Remote keys, in the order the defaults are registered and the values read.
    static constexpr const char* KeyMediationAppKey = "ironsource_id";
    static constexpr const char* KeyInterstitialCappingTime = "interstitial_capping_time";
    static constexpr const char* KeyInterstitialRewardedVideoCappingTime = "interstitial_reward_capping_time";
    static constexpr const char* KeyFirstInterstitialCappingTime = "first_interstitial_capping_time";
    static constexpr const char* KeyInterstitialAsRewadedVideo = "interstitial_as_rewarded_video";
    static constexpr const char* KeyGamesForInterstitial = "games_for_interstitial";
    static constexpr const char* KeyGamesForRating = "games_for_rating";
    static constexpr const char* KeyRewardMultiplier = "reward_multiplier";
    static constexpr const char* KeyBannerEnabled = "banner_enabled";

    Config();

    /// Starts the sequence; does nothing unless the state is None.
    void Init();
    /// Reads the nine values from the service, then starts ad pacing.
    void LoadConfigs();
    State GetState() const { return shared_->state.load(); }
    /// Loads so far (each one started ad pacing).
    int LoadCount() const { return loadCount_; }

    const std::string& MediationAppKey() const { return mediationAppKey_; }
    void SetMediationAppKey(std::string v) { mediationAppKey_ = std::move(v); }
    float InterstitialCappingTime() const { return interstitialCappingTime_; } ///< seconds
    void SetInterstitialCappingTime(float v) { interstitialCappingTime_ = v; }
    float InterstitialRewardedVideoCappingTime() const { return interstitialRewardedVideoCappingTime_; } ///< seconds
    void SetInterstitialRewardedVideoCappingTime(float v) { interstitialRewardedVideoCappingTime_ = v; }
    float FirstInterstitialCappingTime() const { return firstInterstitialCappingTime_; } ///< seconds
    void SetFirstInterstitialCappingTime(float v) { firstInterstitialCappingTime_ = v; }
    bool InterstitialAsRewadedVideo() const { return interstitialAsRewadedVideo_; }
    void SetInterstitialAsRewadedVideo(bool v) { interstitialAsRewadedVideo_ = v; }
    int GamesForInterstitial() const { return gamesForInterstitial_; }
    void SetGamesForInterstitial(int v) { gamesForInterstitial_ = v; }
    int GamesForRating() const { return gamesForRating_; }
    void SetGamesForRating(int v) { gamesForRating_ = v; }
    int RewardMultiplier() const { return rewardMultiplier_; }
    void SetRewardMultiplier(int v) { rewardMultiplier_ = v; }
    bool BannerEnabled() const { return bannerEnabled_; }
    void SetBannerEnabled(bool v) { bannerEnabled_ = v; }

protected:
    void Update() override;

private:
    /// Written by the service's completion handlers (any thread), read by the frame.
    struct Shared
    {
        std::atomic<State> state{State::None};
        std::atomic<bool> stepEnabled{true}; ///< the per-frame step may load the values
    };
    void ReadValues();

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    int loadCount_ = 0;
    std::string mediationAppKey_ = DEFAULT_APP_KEY;
    float interstitialCappingTime_ = 60;
    float interstitialRewardedVideoCappingTime_ = 20;
    float firstInterstitialCappingTime_ = 30;
    bool interstitialAsRewadedVideo_ = false;
    int gamesForInterstitial_ = 10;
    int gamesForRating_ = 100;
    int rewardMultiplier_ = 5;
    bool bannerEnabled_ = false;
};
