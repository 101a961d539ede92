// The result screen's coins on the real Result unit: the balance counts up by what the race
// earned, and "×N COINS" plays a rewarded video that pays only when the reward is earned.
#include "engine/device/device.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/economy.h"
#include "game/data/profile.h"
#include "game/services/ads.h"
#include "game/services/config.h"
#include "game/services/game_manager.h"
#include "game/services/race_reward.h"
#include "game/services/wallet.h"
#include "game/ui/coin_counter.h"
#include "tests/game/ui/screen_test_world.h"

using namespace screentest;

namespace
{
// Plays the shipped Result screen against a scripted ad SDK and holds the wallet, the texts on
// screen and the multiply offer against one another. The fixture starts from 100 coins with known
// rewards; a test then grants a finish, opens the screen and calls the SDK listener by hand to act
// out a video. The order matters: the grant comes before the screen opens, and a pause of 150
// frames comes before the counted texts are read.
class ResultCoinsScreen : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        GameManager::SetServicesReady(true);
        // Default rewards replace any loaded ones, so the sums below hold: 50 coins for first
        // place, 30 for second.
        Economy::Set(Economy{});
        Config::Instance()->SetRewardMultiplier(5);
        Ads* ads = Ads::Instance();
        ads->interstitialLoadDelayTime = 0;
        ads->Init();
        StartUp();
        sm->HideSplash();
        Frames(30); // the splash fades out
        // The base of the expected sums: 100 + 50 = 150 after a first place, 100 + 30 × 5 = 250
        // after a multiplied second place.
        Profile::Instance()->SetCoinAmount(100);
    }
    void TearDown() override
    {
        // Drops the rewards set in SetUp so that they do not reach a later test.
        Economy::Forget();
        ScreenWorld::TearDown();
    }
    /// A race finished in place, then the result screen as the win state opens it.
    void FinishAndShowResult(int place)
    {
        // Without a grant the screen shows neither earned coins nor the offer, so this has to come
        // before the opening.
        RaceReward::GrantFinish(place);
        sm->OpenScene(SceneID::Result, true);
        // Long enough for the opening to end, short enough that the balance text still shows the
        // old amount.
        Frames(10);
        ASSERT_FALSE(sm->Busy());
    }
    std::string TextAt(const std::string& path)
    {
        engine::SceneObject* o = Node(SceneID::Result, path);
        const auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    bool Shown(const std::string& path)
    {
        engine::SceneObject* o = Node(SceneID::Result, path);
        return o && o->ActiveInHierarchy();
    }
};

TEST_F(ResultCoinsScreen, TheBalanceCountsUpFromBeforeTheRaceToTheNewBalance)
{
    FinishAndShowResult(1);
    EXPECT_EQ(TextAt("Coins/Amount"), "100") << "the balance before the race, first";
    EXPECT_EQ(TextAt("Earned/Amount"), "+50");
    EXPECT_EQ(TextAt("MultiplyButton/Face/Label"), "\u00d75 COINS");
    Frames(150);
    EXPECT_EQ(TextAt("Coins/Amount"), "150") << "the count ends at the new balance";
    EXPECT_EQ(Wallet::Balance(), 150);
}

TEST_F(ResultCoinsScreen, AWatchedVideoCountsUpTheMultipliedCoinsAndTheOfferGoes)
{
    sdk->rewardedAvailable = true;
    FinishAndShowResult(2); // 30 coins, ×5 = 150
    Tap(SceneID::Result, "MultiplyButton", 10);
    ASSERT_EQ(sdk->rewardedShows, 1);
    EXPECT_EQ(loadingOpacity, 0.7f) << "the loading shield covers the wait";
    // The reward arrives between opening and closing. It adds the missing part of the multiplied
    // sum: 30 coins are the race's own, 120 more make 150.
    sdk->listener->OnRewardedVideoAdOpened();
    sdk->listener->OnRewardedVideoAdRewarded();
    sdk->listener->OnRewardedVideoAdClosed();
    Frames(150);
    EXPECT_EQ(Wallet::Balance(), 250);
    EXPECT_EQ(TextAt("Coins/Amount"), "250");
    EXPECT_EQ(TextAt("Earned/Amount"), "+150");
    EXPECT_FALSE(Shown("MultiplyButton")) << "a race is multiplied once";
}

TEST_F(ResultCoinsScreen, AVideoClosedEarlyPaysNothingAndSaysSoOnce)
{
    sdk->rewardedAvailable = true;
    FinishAndShowResult(1);
    engine::Device::Toasts().Clear();
    Tap(SceneID::Result, "MultiplyButton", 10);
    sdk->listener->OnRewardedVideoAdOpened();
    // Closed with no reward call before it: this is what makes the video one that was cut short.
    sdk->listener->OnRewardedVideoAdClosed();
    Frames(150);
    EXPECT_EQ(Wallet::Balance(), 150) << "only the race's own coins";
    EXPECT_EQ(TextAt("Coins/Amount"), "150");
    // Two channels are told apart: the device's toasts carry the screen's own message, `toasts`
    // what ad pacing says. Exactly one of them may speak.
    EXPECT_EQ(engine::Device::Toasts().Count(), 1u);
    EXPECT_TRUE(toasts.empty()) << "ad pacing says nothing of its own";
    EXPECT_TRUE(Shown("MultiplyButton")) << "the offer stays for another try";
}

TEST_F(ResultCoinsScreen, WithoutAVideoNothingIsPaidAndAdPacingSaysWhy)
{
    sdk->rewardedAvailable = false;
    FinishAndShowResult(1);
    engine::Device::Toasts().Clear();
    Tap(SceneID::Result, "MultiplyButton", 10);
    Frames(150);
    EXPECT_EQ(Wallet::Balance(), 150);
    EXPECT_EQ(toasts, (std::vector<std::string>{Ads::NoVideoText}));
    EXPECT_EQ(engine::Device::Toasts().Count(), 0u) << "told once, by ad pacing";
}

TEST_F(ResultCoinsScreen, WithNoRaceBehindItTheScreenShowsTheBalanceAndNoOffer)
{
    // Opened as the helper does it, but with no finish granted first.
    sm->OpenScene(SceneID::Result, true);
    Frames(10);
    EXPECT_EQ(TextAt("Coins/Amount"), "100");
    EXPECT_FALSE(Shown("Earned"));
    EXPECT_FALSE(Shown("MultiplyButton"));
}
} // namespace
