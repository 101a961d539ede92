// Coins: the wallet over the profile's balance, the finish paying by place, the count-up to
// the new balance, and the rewarded video that multiplies a race's coins only when the reward
// is earned (nothing on a failure, a skip or no fill).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/content/economy.h"
#include "game/data/profile.h"
#include "game/services/ads.h"
#include "game/services/config.h"
#include "game/services/game_manager.h"
#include "game/services/race_reward.h"
#include "game/services/wallet.h"
#include "game/ui/coin_counter.h"
#include "support/fake_services.h"

using Ravo::RewardedVideoState;

namespace
{
// Each test gets services marked ready and a coin table of its own, then checks results in two
// places: the balance held by the profile and the events recorded by the analytics fake. Ad
// callbacks are fired by hand through the fake SDK's listener, so the order of events belongs to
// the test.
class Coins : public ::testing::Test, public ServicesFixture
{
protected:
    void SetUp() override
    {
        GameManager::SetServicesReady(true);
        profile = Profile::Instance();
        config = Config::Instance();
        // Own amounts keep the expected sums independent of the built-in table. The table is set
        // through a static call and would outlive the test, hence the Forget in TearDown.
        Economy economy;
        economy.coinsByPlace = {50, 30, 20, 10};
        Economy::Set(economy);
    }
    void TearDown() override { Economy::Forget(); }

    /// The analytics event of this name, last logged, as name -> value.
    std::map<std::string, std::string> Params(const std::string& name) const
    {
        // Walks backwards so the newest event of the name wins. Copying into a map sorts the
        // parameters, so comparisons don't depend on the order they were logged in.
        for (auto it = analytics->events.rbegin(); it != analytics->events.rend(); ++it)
            if (it->name == name) return {it->params.begin(), it->params.end()};
        // An event never logged gives an empty map, so a comparison with expected values fails
        // instead of reading past the end.
        return {};
    }
    int Count(const std::string& name) const
    {
        // Params sees only the last event; the count is what catches a second one logged by
        // mistake, or one logged for a refused call.
        return int(std::count_if(analytics->events.begin(), analytics->events.end(),
                                 [&](const RecordedEvent& e) { return e.name == name; }));
    }

    Profile* profile = nullptr;
    Config* config = nullptr;
};

TEST_F(Coins, EarningAndSpendingMoveTheSavedBalanceAndAreLogged)
{
    EXPECT_EQ(Wallet::Balance(), 0);
    EXPECT_TRUE(Wallet::Earn(80, "race"));
    EXPECT_EQ(profile->CoinAmount(), 80);
    EXPECT_TRUE(profile->IsModified()) << "the save file follows on the next frame";
    // The logged balance is the one after the change: 0 + 80 here, and 80 - 30 = 50 for the
    // purchase below.
    EXPECT_EQ(Params("coins_earned"),
              (std::map<std::string, std::string>{{"amount", "80"}, {"source", "race"}, {"balance", "80"}}));

    EXPECT_TRUE(Wallet::Spend(30, "pet_Donkey"));
    EXPECT_EQ(Wallet::Balance(), 50);
    EXPECT_EQ(Params("coins_spent"),
              (std::map<std::string, std::string>{{"amount", "30"}, {"item", "pet_Donkey"}, {"balance", "50"}}));

    // One coin more than the 50 left, the smallest amount that must be refused.
    EXPECT_FALSE(Wallet::Spend(51, "pet_Zebra")) << "too few coins";
    EXPECT_EQ(Wallet::Balance(), 50) << "a refused purchase takes nothing";
    EXPECT_EQ(Count("coins_spent"), 1);
    EXPECT_FALSE(Wallet::Earn(0, "race"));
    EXPECT_FALSE(Wallet::Earn(-5, "race"));
    EXPECT_EQ(Count("coins_earned"), 1);
}

TEST_F(Coins, TheBalanceStopsAtTheLargestTheSaveHolds)
{
    // Only 10 coins fit. Earning 50 adds those 10 and still succeeds; the next call can add
    // nothing and returns false. A plain addition would overflow int, which is undefined.
    profile->SetCoinAmount(std::numeric_limits<int>::max() - 10);
    EXPECT_TRUE(Wallet::Earn(50, "race"));
    EXPECT_EQ(Wallet::Balance(), std::numeric_limits<int>::max());
    EXPECT_FALSE(Wallet::Earn(50, "race")) << "nothing more fits";
}

TEST_F(Coins, AFinishPaysByPlaceIntoTheBalance)
{
    struct Case
    {
        int place, coins;
    };
    int balance = 0;
    // Place 8 lies past the four table entries and pays the last one, 10; place 0 pays nothing.
    // The balance runs 50, 80, 100, 110, 120, 120.
    for (const Case& c : {Case{1, 50}, Case{2, 30}, Case{3, 20}, Case{4, 10}, Case{8, 10}, Case{0, 0}}) {
        EXPECT_EQ(RaceReward::GrantFinish(c.place), c.coins) << "place " << c.place;
        const RaceReward::Record& r = RaceReward::Last();
        EXPECT_EQ(r.place, c.place);
        EXPECT_EQ(r.coins, c.coins);
        // Compared before the running sum is advanced, so the record must hold the balance from
        // before this payment.
        EXPECT_EQ(r.balanceBefore, balance);
        balance += c.coins;
        EXPECT_EQ(Wallet::Balance(), balance) << "place " << c.place;
    }
}

TEST_F(Coins, TheCounterCountsUpToTheNewBalanceOnUnscaledTime)
{
    auto& obj = world->CreateObject("Coins");
    auto& text = obj.AddComponent<engine::Text>();
    auto& counter = obj.AddComponent<Ravo::CoinCounter>();
    counter.amountText = &text;
    counter.Show(120);
    EXPECT_EQ(text.text, "120");
    engine::Time::SetTimeScale(0); // the finish may slow the game down; the count does not care
    counter.CountTo(170, 1.f);
    Frame(0.5f);
    // Half of the second has passed. The check asks only for a value between the ends, so the
    // shape of the count-up curve may change freely.
    EXPECT_GT(counter.Shown(), 120);
    EXPECT_LT(counter.Shown(), 170);
    // These two frames bring the total to 1.1 s, past the 1 s duration: the counter has to stop on
    // 170 and not overshoot.
    Frame(0.3f);
    Frame(0.3f);
    // The time scale is global, so it is put back before later tests can run with a stopped clock.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(counter.Shown(), 170);
    EXPECT_EQ(text.text, "170");
    EXPECT_FALSE(counter.Counting());

    // Put away mid-count, it shows the end value.
    counter.CountTo(400, 2.f);
    Frame(0.1f);
    // No frame follows, so the deactivation itself has to write the final 400; only 0.1 s of the 2
    // s count has run.
    obj.SetActive(false);
    EXPECT_EQ(text.text, "400");
}

/// A rewarded video of the SDK: what it does once it is asked to show one.
enum class Video
{
    Watched,      ///< opened, played to its end, closed
    ClosedEarly,  ///< opened and closed before its end
    ShowFailed,   ///< failed to show
    NoFill,       ///< none was available
    Interstitial, ///< none available; an interstitial stands in and is watched
};

// One scripted video: what the SDK does, the state the callback must report, and whether coins are
// paid. The name labels failures and becomes part of the test's name.
struct MultiplyCase
{
    Video video;
    RewardedVideoState outcome;
    bool pays;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages; without
// it the struct would appear as raw bytes.
void PrintTo(const MultiplyCase& c, std::ostream* os) { *os << c.name; }

class CoinsMultiply : public Coins, public ::testing::WithParamInterface<MultiplyCase>
{};

TEST_P(CoinsMultiply, OnlyAnEarnedRewardPaysTheMultipliedCoins)
{
    const MultiplyCase& c = GetParam();
    // The factor covers the coins already paid: place 2 gives 30, five times that is 150, so 120
    // remain on offer.
    config->SetRewardMultiplier(5);
    config->SetInterstitialAsRewadedVideo(c.video == Video::Interstitial);
    Ads* ads = Ads::Instance();
    ads->interstitialLoadDelayTime = 0;
    ads->Init();
    // Both of these cases lack a rewarded video; they differ in that one has an interstitial ready
    // to stand in.
    sdk->rewardedAvailable = c.video != Video::NoFill && c.video != Video::Interstitial;
    if (c.video == Video::Interstitial) {
        sdk->interstitialReady = true;
        sdk->listener->OnInterstitialAdReady();
    }
    // A balance from before the race shows that only the race's coins are multiplied: 100 + 30 =
    // 130, then 250 when the reward is earned.
    profile->SetCoinAmount(100);
    RaceReward::GrantFinish(2); // 30 coins
    ASSERT_TRUE(RaceReward::CanMultiply());
    EXPECT_EQ(RaceReward::ExtraOnOffer(), 120);

    // extra starts at a value no case expects, and calls shows whether the callback ran exactly
    // once.
    int calls = 0, extra = -1;
    RewardedVideoState outcome = RewardedVideoState::Closed;
    RaceReward::Multiply([&](RewardedVideoState s, int e) {
        ++calls;
        outcome = s;
        extra = e;
    });
    // Without fill the answer comes inside Multiply itself, so there is no request on its way to
    // check.
    if (calls == 0) {
        EXPECT_FALSE(RaceReward::CanMultiply()) << "no second request while one is on its way";
    }
    // The reward event arrives before the close, and the close early case sends neither end nor
    // reward. The interstitial has no reward event at all: being shown and then closed counts as
    // watched.
    switch (c.video) {
    case Video::Watched:
        sdk->listener->OnRewardedVideoAdOpened();
        sdk->listener->OnRewardedVideoAdEnded();
        sdk->listener->OnRewardedVideoAdRewarded();
        sdk->listener->OnRewardedVideoAdClosed();
        break;
    case Video::ClosedEarly:
        sdk->listener->OnRewardedVideoAdOpened();
        sdk->listener->OnRewardedVideoAdClosed();
        break;
    case Video::ShowFailed: sdk->listener->OnRewardedVideoAdShowFailed("broken"); break;
    case Video::NoFill: break;
    case Video::Interstitial:
        sdk->listener->OnInterstitialAdShowSucceeded();
        sdk->listener->OnInterstitialAdClosed();
        break;
    }
    ASSERT_EQ(calls, 1) << c.name;
    EXPECT_EQ(outcome, c.outcome) << c.name;
    EXPECT_EQ(extra, c.pays ? 120 : 0) << c.name;
    EXPECT_EQ(Wallet::Balance(), 130 + (c.pays ? 120 : 0)) << c.name;
    EXPECT_EQ(RaceReward::Last().multiplied, c.pays) << c.name;
    EXPECT_EQ(RaceReward::CanMultiply(), !c.pays) << c.name << ": a race is multiplied once; a miss may try again";
    // The event is logged for a miss too, with 0 coins, while coins_earned below counts just real
    // payments: one for the finish, one more for the extra.
    EXPECT_EQ(Params("rewarded_coins")["coins"], c.pays ? "120" : "0") << c.name;
    EXPECT_EQ(Count("coins_earned"), c.pays ? 2 : 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Videos, CoinsMultiply,
    ::testing::Values(MultiplyCase{Video::Watched, RewardedVideoState::Watched, true, "watched"},
                      MultiplyCase{Video::ClosedEarly, RewardedVideoState::Closed, false, "closed early"},
                      MultiplyCase{Video::ShowFailed, RewardedVideoState::Failed, false, "failed to show"},
                      MultiplyCase{Video::NoFill, RewardedVideoState::NotReady, false, "no fill"},
                      MultiplyCase{Video::Interstitial, RewardedVideoState::Watched, true, "interstitial"}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest names may not hold spaces, so "failed to show" becomes "failed_to_show".
        // Names must also stay unique within the suite.
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(Coins, NothingIsOfferedWithoutARaceOrWithAMultiplierOfOne)
{
    EXPECT_FALSE(RaceReward::CanMultiply()) << "no race finished yet";
    RaceReward::GrantFinish(1);
    config->SetRewardMultiplier(1);
    EXPECT_FALSE(RaceReward::CanMultiply());
    config->SetRewardMultiplier(0);
    EXPECT_EQ(RaceReward::Multiplier(), 1) << "a remote value below 1 takes nothing away";
    // The offer follows the current multiplier without a new finish: 50 coins times 3, less the 50
    // already paid, leaves 100.
    config->SetRewardMultiplier(3);
    EXPECT_TRUE(RaceReward::CanMultiply());
    EXPECT_EQ(RaceReward::ExtraOnOffer(), 100);
}
} // namespace
