// The race's coins multiplied through the house-ads network, as on desktop: its fill rate and
// load time apply to rewarded videos as to interstitials, and only a video played to its end
// pays; one closed early from the overlay pays nothing.
#include <gtest/gtest.h>

#include "game/content/economy.h"
#include "game/data/profile.h"
#include "game/services/ads.h"
#include "game/services/config.h"
#include "game/services/game_manager.h"
#include "game/services/house_ads.h"
#include "game/services/race_reward.h"
#include "game/services/wallet.h"
#include "support/fake_services.h"

using Ravo::RewardedVideoState;

namespace
{
class HouseRewarded : public ::testing::Test, public ServicesFixture
{
protected:
    void SetUp() override
    {
        GameManager::SetServicesReady(true);
        Economy::Set(Economy{});
        Config::Instance()->SetRewardMultiplier(3);
        Profile::Instance()->SetCoinAmount(0);
    }
    void TearDown() override { Economy::Forget(); }
    HouseAds* Start(HouseAdsOptions o)
    {
        auto h = std::make_unique<HouseAds>(o);
        HouseAds* house = h.get();
        ServiceBackends::SetAds(std::move(h));
        Ads::Instance()->Init();
        RaceReward::GrantFinish(1); // 50 coins, ×3 on offer: 100 more
        return house;
    }
    /// Asks for the multiplied coins; the outcome once it has come (or none yet).
    std::optional<RewardedVideoState> Ask()
    {
        outcome.reset();
        RaceReward::Multiply([this](RewardedVideoState s, int) { outcome = s; });
        return outcome;
    }
    std::optional<RewardedVideoState> outcome;
};

TEST_F(HouseRewarded, WithoutFillThereIsNoVideoAndNothingIsPaid)
{
    Start({.fillRate = 0, .loadLatency = 0.5f});
    Wait(3);
    EXPECT_EQ(Ask(), RewardedVideoState::NotReady);
    EXPECT_EQ(Wallet::Balance(), 50);
}

TEST_F(HouseRewarded, TheVideoIsThereOnlyAfterTheLoadTimeAndPaysOncePlayedOut)
{
    Start({.fillRate = 1, .loadLatency = 2, .rewardedSeconds = 6});
    Wait(1);
    EXPECT_EQ(Ask(), RewardedVideoState::NotReady) << "still loading";
    Wait(1.5f);
    EXPECT_FALSE(Ask()) << "on screen";
    Wait(3);
    EXPECT_FALSE(outcome) << "half way through";
    EXPECT_EQ(Wallet::Balance(), 50);
    Wait(3.5f);
    EXPECT_EQ(outcome, RewardedVideoState::Watched);
    EXPECT_EQ(Wallet::Balance(), 150);
}

TEST_F(HouseRewarded, AVideoClosedEarlyFromTheOverlayPaysNothing)
{
    HouseAds* house = Start({.fillRate = 1, .loadLatency = 0.5f, .rewardedSeconds = 6, .autoClose = false});
    Wait(1);
    EXPECT_FALSE(Ask());
    Wait(2);
    ASSERT_TRUE(house->Overlay());
    house->CloseOverlay(); // the player's X, before the end
    Wait(0.5f);
    EXPECT_EQ(outcome, RewardedVideoState::Closed);
    EXPECT_EQ(Wallet::Balance(), 50);
    EXPECT_TRUE(RaceReward::CanMultiply()) << "the offer stays";
}
} // namespace
