// Ad pacing: the capping times and race counts, VIP, the in-race refusal, the interstitial
// machinery with its retries, rewarded videos and their stand-in, the banner; then the
// house-ads backend driving the same flows by frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/device/device.h"
#include "game/data/profile.h"
#include "game/services/ads.h"
#include "game/services/config.h"
#include "game/services/game_manager.h"
#include "game/services/house_ads.h"
#include "support/fake_services.h"

using Ravo::InterstitialState;
using Ravo::RewardedVideoState;

namespace
{
// Checks when ads may appear and that whoever asked for one gets an answer. Most tests play the
// SDK's part by hand: they advance the clock, request an ad, then call the listener's events in
// the order a network would send them, and compare the fake SDK's calls, the design events and the
// callbacks. Pacing must be started before the first request, and a loaded ad has to be reported
// after every close. The later tests put the house-ads network behind the same pacing, so loads,
// countdowns and closes come from elapsed frames instead.
class AdsTest : public ::testing::Test, public ServicesFixture
{
protected:
    void SetUp() override
    {
        GameManager::SetServicesReady(true);
        profile = Profile::Instance();
        config = Config::Instance();
        ads = Ads::Instance();
    }
    /// Starts ad pacing and lets the delayed first load come back ready.
    void Start()
    {
        // The first load is delayed by three seconds, so 3.1 s is just past it. Tests that call
        // Start() begin their own waits from 3.1 s, not from zero.
        ads->Init();
        Wait(3.1f);
        ASSERT_EQ(sdk->loadInterstitialCalls, 1) << "first load after 3 s";
        Ready();
    }
    void Ready()
    {
        // Both halves are needed: the event updates the pacing state, while the flag is what the
        // SDK answers when asked again at show time. With the event alone the ad counts as
        // expired.
        sdk->interstitialReady = true;
        sdk->listener->OnInterstitialAdReady();
    }
    /// Requests an interstitial; how often the callback ran during the request. A callback held
    /// for later counts on the fixture, which outlives it.
    int Request()
    {
        // The result is 1 when the request was refused and the caller released at once, and 0 when
        // an ad was accepted and the callback is held until it is on screen.
        const int before = released;
        ads->ShowInterstitial([this] { ++released; });
        return released - before;
    }
    int Count(const std::string& name) const
    {
        return int(std::count(game->designEvents.begin(), game->designEvents.end(), name));
    }
    /// The SDK puts the requested interstitial on screen and later closes it; a new one loads.
    void ShowAndClose()
    {
        // The order matters: the show releases the held callback and starts the capping time, and
        // the close starts the next load. The fake never answers a load itself, so Ready() does
        // it.
        sdk->listener->OnInterstitialAdShowSucceeded();
        sdk->listener->OnInterstitialAdClosed();
        Ready();
    }
    // Narrowed to float so that it compares exactly with the times Ads stores.
    float Now() const { return float(engine::Time::RealtimeSinceStartup()); }

    Profile* profile = nullptr;
    Config* config = nullptr;
    Ads* ads = nullptr;
    int released = 0; ///< interstitial callbacks run so far
};
} // namespace

// Brackets the limit from both sides: the request at 29.1 s is refused, the one at 30.1 s is
// accepted. A refusal logs no request event, so the count only moves on the second try.
TEST_F(AdsTest, FirstInterstitialWaitsThirtySecondsFromStart)
{
    Start();
    Wait(26.f); // 29.1 s since start
    EXPECT_EQ(Request(), 1) << "refused: the callback runs at once";
    EXPECT_EQ(Count("ad_fs_requested"), 0);
    EXPECT_TRUE(sdk->shownInterstitials.empty());
    Wait(1.f);
    int calls = 0;
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++calls; }));
    EXPECT_EQ(Count("ad_fs_requested"), 1);
    EXPECT_EQ(sdk->shownInterstitials, (std::vector<std::string>{"FS60"}));
    EXPECT_EQ(calls, 0) << "released when the ad is on screen";
    sdk->listener->OnInterstitialAdShowSucceeded();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count("ad_fs_shown"), 1);
    EXPECT_TRUE(ads->interstitialShown);
    sdk->listener->OnInterstitialAdClosed();
    EXPECT_EQ(sdk->loadInterstitialCalls, 2) << "the next one loads after a close";
}

// Either limit alone is enough. The time limit is tried at 59 s and 60.5 s after the show, then
// the race limit at nine and ten races with almost no time passed.
TEST_F(AdsTest, AfterAnInterstitialSixtySecondsOrTenRaces)
{
    Start();
    Wait(27.f);
    Request();
    ShowAndClose();
    // Kept from before the wait, so that the elapsed time is measured from the show itself and not
    // from the request.
    const float shownAt = ads->lastInterstitialShowTime;
    Wait(59.f);
    EXPECT_EQ(Request(), 1);
    EXPECT_TRUE(sdk->shownInterstitials.size() == 1) << "59 s is too early";
    Wait(1.5f);
    EXPECT_GE(Now() - shownAt, 60.f);
    Request();
    EXPECT_EQ(sdk->shownInterstitials.size(), 2u);
    ShowAndClose();

    // Ten races since the last interstitial are enough on their own.
    profile->SetPlayCount(profile->PlayCount() + 9);
    // This refused request leaves the race count's starting point alone, so one more race is
    // enough to reach ten.
    Request();
    EXPECT_EQ(sdk->shownInterstitials.size(), 2u) << "nine races";
    profile->SetPlayCount(profile->PlayCount() + 1);
    Request();
    EXPECT_EQ(sdk->shownInterstitials.size(), 3u) << "ten races, right after an ad";
    ShowAndClose();
    // A show moves the starting point of the race count to the current play count, so the next ten
    // races are counted from here.
    EXPECT_EQ(ads->nPlaysUntilLastAd, profile->PlayCount());
}

// This window overrides the other limits. The first-ad time is set to zero and the play count
// raised far past ten, which leaves the twenty seconds as the one reason to refuse: 19.1 s fails
// and 20.1 s passes.
TEST_F(AdsTest, NothingForTwentySecondsAfterARewardedVideoOrAtStart)
{
    config->SetFirstInterstitialCappingTime(0);
    Start();
    Wait(16.f); // 19.1 s of the process
    profile->SetPlayCount(50);
    Request();
    EXPECT_TRUE(sdk->shownInterstitials.empty()) << "the first 20 s count as after a rewarded video";
    Wait(1.f);
    Request();
    EXPECT_EQ(sdk->shownInterstitials.size(), 1u);
    ShowAndClose();

    sdk->rewardedAvailable = true;
    RewardedVideoState got = RewardedVideoState::NotReady;
    ads->ShowRewardedVideo("shop", [&](RewardedVideoState s) { got = s; });
    // The reward is reported before the close, and the close is what answers the caller. Without
    // the reward the answer would be Closed and no twenty-second window would start.
    sdk->listener->OnRewardedVideoAdRewarded();
    sdk->listener->OnRewardedVideoAdClosed();
    EXPECT_EQ(got, RewardedVideoState::Watched);
    profile->SetPlayCount(100);
    // 19.5 s after the video is refused, and the further 0.6 s below makes 20.1 s, which is
    // accepted.
    Wait(19.5f);
    Request();
    EXPECT_EQ(sdk->shownInterstitials.size(), 1u) << "20 s after a watched video, races or not";
    Wait(0.6f);
    Request();
    EXPECT_EQ(sdk->shownInterstitials.size(), 2u);
}

// 100 races and over 200 s satisfy the other limits, so VIP alone causes the refusal. The caller
// is still released at once and no request is logged.
TEST_F(AdsTest, VipNeverGetsAnInterstitial)
{
    Start();
    profile->SetVIP(true);
    profile->SetPlayCount(100);
    Wait(200.f);
    EXPECT_EQ(Request(), 1);
    EXPECT_FALSE(ads->CanShowInterstitial());
    EXPECT_TRUE(sdk->shownInterstitials.empty());
    EXPECT_EQ(Count("ad_fs_requested"), 0);
}

// The return value tells whether the SDK had an ad ready, not whether it was shown: here it is
// true with nothing on screen. The ad is not used up, so the request after the race shows it.
TEST_F(AdsTest, DuringARaceAReadyInterstitialIsNotShown)
{
    Start();
    Wait(30.f);
    ads->SetInterstitialAllowed(false);
    int calls = 0;
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++calls; })) << "the SDK had one ready";
    EXPECT_EQ(calls, 1) << "released at once";
    EXPECT_TRUE(sdk->shownInterstitials.empty());
    EXPECT_EQ(Count("ad_fs_requested"), 1) << "still logged";
    ads->SetInterstitialAllowed(true);
    Request();
    EXPECT_EQ(sdk->shownInterstitials.size(), 1u);
}

// A request that finds no ad logs an event named after the interstitial state and starts a new
// load. The test brings about three such states in turn.
TEST_F(AdsTest, UnreadyInterstitialLogsWhyAndLoadsAgain)
{
    ads->Init();
    Wait(3.1f);
    // The first two failures each start another attempt, making loads two and three. The third
    // failure ends the cycle and leaves LoadFailed.
    for (int i = 0; i < 3; ++i) sdk->listener->OnInterstitialAdLoadFailed("no fill");
    EXPECT_EQ(sdk->loadInterstitialCalls, 3) << "three attempts per load request";
    EXPECT_FALSE(ads->requestingInterstitial);
    EXPECT_EQ(ads->interstitialState, InterstitialState::LoadFailed);
    // Reaches 30.1 s, since a request refused by pacing would log neither the request nor the
    // reason.
    Wait(27.f);
    EXPECT_EQ(Request(), 1);
    EXPECT_EQ(Count("ad_fs_requested"), 1);
    EXPECT_EQ(Count("ad_fs_load_failed"), 1);
    EXPECT_EQ(sdk->loadInterstitialCalls, 4);
    EXPECT_TRUE(ads->requestingInterstitial);
    EXPECT_EQ(ads->interstitialState, InterstitialState::NotReady);
    // Ready reported, but the SDK no longer has it (expired): "ad_fs_ready".
    sdk->listener->OnInterstitialAdReady();
    Request();
    EXPECT_EQ(Count("ad_fs_ready"), 1);
    sdk->listener->OnInterstitialAdReady();
    sdk->listener->OnInterstitialAdLoadFailed("x");
    sdk->listener->OnInterstitialAdLoadFailed("x");
    sdk->listener->OnInterstitialAdLoadFailed("x");
    // Set by hand, because three failures leave LoadFailed and the request would log that reason
    // instead.
    ads->interstitialState = InterstitialState::NotReady;
    Request();
    EXPECT_EQ(Count("ad_fs_not_ready"), 1);
}

// Whatever goes wrong while showing, the caller must be released, or the game would wait on an ad
// that never comes. It must also happen just once, so a second failure finds no callback left to
// run.
TEST_F(AdsTest, FailedShowIsRetriedAndReleasesTheCaller)
{
    Start();
    Wait(30.f);
    int calls = 0;
    ads->ShowInterstitial([&] { ++calls; });
    sdk->listener->OnInterstitialAdShowFailed("expired");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count("ad_fs_show_failed"), 1);
    sdk->listener->OnInterstitialAdShowFailed("again");
    EXPECT_EQ(calls, 1) << "a caller is released once";

    sdk->throwOnShow = true;
    Ready();
    Wait(1.f);
    ads->requestingInterstitial = false;
    // Reset so that the count covers only the show that throws. No listener event follows it, so
    // the release has to come from the request itself.
    calls = 0;
    ads->ShowInterstitial([&] { ++calls; });
    EXPECT_EQ(calls, 1) << "a throwing SDK releases the caller";
}

// Only one rewarded video can be pending. A second request is answered Closed immediately, without
// reaching the SDK or disturbing the first caller, who still gets Watched at the end.
TEST_F(AdsTest, SecondRewardedRequestWhilePendingIsAnsweredClosed)
{
    Start();
    sdk->rewardedAvailable = true;
    std::vector<RewardedVideoState> first, second;
    ads->ShowRewardedVideo("a", [&](RewardedVideoState s) { first.push_back(s); });
    EXPECT_EQ(loadingOpacity, 0.7f) << "loading shield over the wait";
    EXPECT_EQ(sdk->rewardedShows, 1);
    ads->ShowRewardedVideo("b", [&](RewardedVideoState s) { second.push_back(s); });
    EXPECT_EQ(second, (std::vector<RewardedVideoState>{RewardedVideoState::Closed}));
    EXPECT_EQ(sdk->rewardedShows, 1);
    sdk->listener->OnRewardedVideoAdOpened();
    EXPECT_EQ(loadingOpacity, 0.f);
    // Reaching the end counts as watched just as a reward event does: either one before the close
    // gives Watched.
    sdk->listener->OnRewardedVideoAdEnded();
    sdk->listener->OnRewardedVideoAdClosed();
    EXPECT_EQ(first, (std::vector<RewardedVideoState>{RewardedVideoState::Watched}));
    EXPECT_EQ(Count("ad_rw_clicked"), 2);
    EXPECT_EQ(Count("ad_rw_shown"), 1);
    EXPECT_EQ(Count("ad_rw_watched"), 1);
    const auto& e = analytics->events;
    auto watched = std::find_if(e.begin(), e.end(), [](auto& x) { return x.name == "ad_rw_watched"; });
    ASSERT_NE(watched, e.end());
    // The click of the second request was logged too, and the place recorded for the watched event
    // is that of the latest request, "b", although the answer went to the first caller.
    EXPECT_EQ(watched->params, (std::vector<AnalyticsParameter>{{"place", "b"}}));
}

// Each way of not finishing a video has its own answer. The result starts as Watched, so the first
// check cannot pass unless the callback ran.
TEST_F(AdsTest, RewardedClosedEarlyAndFailuresAnswerTheCaller)
{
    Start();
    sdk->rewardedAvailable = true;
    RewardedVideoState got = RewardedVideoState::Watched;
    ads->ShowRewardedVideo("a", [&](RewardedVideoState s) { got = s; });
    sdk->listener->OnRewardedVideoAdClosed();
    EXPECT_EQ(got, RewardedVideoState::Closed) << "closed before the end: no reward";
    EXPECT_EQ(Count("ad_rw_watched"), 0);
    // An unwatched video leaves the time at zero and so does not hold back interstitials.
    EXPECT_EQ(ads->lastRewardedVideoShowTime, 0.f);

    ads->ShowRewardedVideo("a", [&](RewardedVideoState s) { got = s; });
    sdk->listener->OnRewardedVideoAdShowFailed("broken");
    EXPECT_EQ(got, RewardedVideoState::Failed);
    EXPECT_EQ(Count("ad_rw_show_failed"), 1);
    EXPECT_EQ(toasts, (std::vector<std::string>{Ads::NoVideoText, Ads::VideoFailedText}));

    sdk->rewardedAvailable = false;
    toasts.clear();
    ads->ShowRewardedVideo("a", [&](RewardedVideoState s) { got = s; });
    EXPECT_EQ(got, RewardedVideoState::NotReady);
    EXPECT_EQ(Count("ad_rw_not_available"), 1);
    // With no video available, the message depends on the network: the request made while offline
    // tells the player about the connection instead.
    ServiceHooks::Get().hasNetwork = [] { return false; };
    ads->ShowRewardedVideo("a", [&](RewardedVideoState) {});
    EXPECT_EQ(toasts, (std::vector<std::string>{Ads::NoVideoText, Ads::NoInternetText}));
}

TEST_F(AdsTest, InterstitialStandsInForARewardedVideo)
{
    config->SetInterstitialAsRewadedVideo(true);
    Start();
    RewardedVideoState got = RewardedVideoState::NotReady;
    ads->ShowRewardedVideo("shop", [&](RewardedVideoState s) { got = s; });
    EXPECT_EQ(sdk->shownInterstitials, (std::vector<std::string>{""})) << "no placement name";
    EXPECT_TRUE(ads->interstitialAsRewardedVideo);
    sdk->listener->OnInterstitialAdShowSucceeded();
    EXPECT_EQ(Count("fs_as_rw_shown"), 1);
    EXPECT_EQ(Count("ad_fs_shown"), 0);
    EXPECT_FALSE(ads->interstitialShown) << "does not count as an interstitial";
    sdk->listener->OnInterstitialAdClicked();
    EXPECT_EQ(Count("ad_fs_clicked"), 0);
    const int loads = sdk->loadInterstitialCalls;
    sdk->listener->OnInterstitialAdClosed();
    EXPECT_EQ(got, RewardedVideoState::Watched);
    EXPECT_EQ(Count("fs_as_rw_watched"), 1);
    EXPECT_FALSE(ads->interstitialAsRewardedVideo);
    EXPECT_EQ(ads->lastRewardedVideoShowTime, Now());
    EXPECT_EQ(sdk->loadInterstitialCalls, loads + 1);

    // A stand-in that fails to show answers Failed.
    Ready();
    ads->ShowRewardedVideo("shop", [&](RewardedVideoState s) { got = s; });
    sdk->listener->OnInterstitialAdShowFailed("x");
    EXPECT_EQ(got, RewardedVideoState::Failed);
    EXPECT_EQ(Count("fs_as_rw_failed"), 1);
}

// A request made before the banner is loaded is remembered: the load event itself puts the banner
// up, without a second call. VIP is checked again on each request, so even a loaded banner is not
// displayed anew.
TEST_F(AdsTest, BannerLoadsThenShowsUnlessVip)
{
    Start();
    ads->ShowBanner();
    EXPECT_EQ(sdk->loadBannerCalls, 0) << "banner off by default";
    config->SetBannerEnabled(true);
    ads->ShowBanner();
    EXPECT_EQ(sdk->loadBannerCalls, 1);
    sdk->listener->OnBannerAdLoaded();
    EXPECT_EQ(Count("ad_bn_loaded"), 1);
    EXPECT_EQ(Count("ad_bn_shown"), 1);
    EXPECT_EQ(sdk->displayBannerCalls, 1);
    sdk->listener->OnBannerAdClicked();
    EXPECT_EQ(Count("ad_bn_clicked"), 1);
    profile->SetVIP(true);
    ads->ShowBanner();
    EXPECT_EQ(sdk->displayBannerCalls, 1);
    sdk->listener->OnBannerAdLoadFailed("x");
    EXPECT_FALSE(ads->isBannerReady);
    EXPECT_EQ(Count("ad_bn_load_failed"), 1);
}

// The second call must not reach the SDK again. The one user id goes to both the ad network and
// analytics.
TEST_F(AdsTest, InitRunsOnce)
{
    ads->Init();
    ads->Init();
    EXPECT_EQ(sdk->initCalls, 1);
    EXPECT_EQ(sdk->userId, "adv-123");
    EXPECT_EQ(analytics->userId, "adv-123");
    EXPECT_EQ(sdk->appKey, Config::DEFAULT_APP_KEY);
}

namespace
{
/// The same pacing over the desktop house-ads network, frame by frame.
class HouseAdsTest : public AdsTest
{
protected:
    HouseAds* UseHouseAds(HouseAdsOptions o)
    {
        // Must run before Ads::Init(), which starts the loads on the installed backend. The
        // registry owns the network, and the returned pointer is only for looking at it.
        auto h = std::make_unique<HouseAds>(o);
        HouseAds* p = h.get();
        ServiceBackends::SetAds(std::move(h));
        return p;
    }
};
} // namespace

TEST_F(HouseAdsTest, InterstitialPlaysAsAnOverlayAndClosesItselfHeadless)
{
    HouseAds* house = UseHouseAds({.fillRate = 1, .loadLatency = 1});
    ads->Init();
    // The three-second delay and one second of latency make 4 s, so the ad is ready by 4.5 s. The
    // next wait brings the clock to 30.5 s, past the first-ad limit.
    Wait(4.5f);
    EXPECT_FALSE(ads->requestingInterstitial) << "loaded after the delay and the latency";
    EXPECT_TRUE(house->IsInterstitialReady());
    Wait(26.f);
    int calls = 0;
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++calls; }));
    ASSERT_TRUE(house->Overlay());
    EXPECT_EQ(house->Overlay()->placement, "FS60");
    EXPECT_FALSE(house->Overlay()->canClose) << "countdown first";
    // The overlay exists as soon as the show is accepted, but its shown event reaches the caller
    // with the next frame.
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count("ad_fs_shown"), 1);
    Wait(5.1f);
    EXPECT_FALSE(house->Overlay()) << "closed at the end of its countdown";
    Wait(1.1f);
    EXPECT_TRUE(house->IsInterstitialReady()) << "the next one loaded";
}

// The close needs the player here, so the overlay is still up after 6 s although its countdown is
// over. The 21 s wait gets past the twenty-second window that holds even with a zero first-ad
// time.
TEST_F(HouseAdsTest, WindowedOverlayWaitsForTheCloseControl)
{
    HouseAds* house = UseHouseAds({.fillRate = 1, .loadLatency = 0.5f, .autoClose = false});
    config->SetFirstInterstitialCappingTime(0);
    ads->Init();
    Wait(21.f);
    ads->ShowInterstitial({});
    Wait(6.f);
    ASSERT_TRUE(house->Overlay());
    EXPECT_TRUE(house->Overlay()->canClose);
    house->ClickOverlay();
    Frame();
    EXPECT_EQ(Count("ad_fs_clicked"), 1);
    house->CloseOverlay();
    Frame();
    EXPECT_FALSE(house->Overlay());
}

// Rewarded videos load without the interstitial's three-second delay, so one second of latency is
// enough by 1.5 s. The video closes itself after its ten seconds and the caller gets a single
// answer.
TEST_F(HouseAdsTest, RewardedVideoPlaysToItsEnd)
{
    HouseAds* house = UseHouseAds({.fillRate = 1, .loadLatency = 1, .rewardedSeconds = 10});
    ads->Init();
    Wait(1.5f);
    EXPECT_TRUE(ads->RewardedVideoReady());
    std::vector<RewardedVideoState> got;
    ads->ShowRewardedVideo("daily", [&](RewardedVideoState s) { got.push_back(s); });
    Frame();
    EXPECT_EQ(house->Overlay()->kind, HouseAds::OverlayKind::RewardedVideo);
    EXPECT_EQ(Count("ad_rw_shown"), 1);
    Wait(10.5f);
    EXPECT_EQ(got, (std::vector<RewardedVideoState>{RewardedVideoState::Watched}));
    EXPECT_EQ(Count("ad_rw_watched"), 1);
    Wait(1.5f);
    EXPECT_TRUE(ads->RewardedVideoReady()) << "the next video loaded";
}

TEST_F(HouseAdsTest, NoFillGivesUpAfterThreeAttempts)
{
    UseHouseAds({.fillRate = 0, .loadLatency = 0.5f});
    engine::LogCapture log;
    ads->Init();
    Wait(3.1f);
    EXPECT_TRUE(ads->requestingInterstitial);
    Wait(2.f);
    EXPECT_FALSE(ads->requestingInterstitial);
    EXPECT_EQ(ads->interstitialState, InterstitialState::LoadFailed);
    EXPECT_FALSE(ads->RewardedVideoReady());
}

TEST_F(AdsTest, ToastsGoToTheDeviceByDefault)
{
    // Removes the fixture's hooks, which would otherwise record the toast instead of passing it to
    // the device.
    ServiceHooks::Reset();
    engine::Device::Reset();
    engine::Device::SetHasNetwork(false);
    Start();
    ads->ShowRewardedVideo("shop", [](RewardedVideoState) {});
    ASSERT_TRUE(engine::Device::CurrentToast());
    EXPECT_EQ(engine::Device::CurrentToast()->text, Ads::NoInternetText);
    // The device state is global, so the toast and the missing network must not carry over into
    // later tests.
    engine::Device::Reset();
}
