#include "game/services/race_reward.h"

#include <limits>
#include <string>

#include "game/content/economy.h"
#include "game/services/analytics.h"
#include "game/services/config.h"
#include "game/services/wallet.h"

using Ravo::RewardedVideoState;

namespace
{
// The last race is process state: tests start each case without it.
const bool kRaceRewardReset = [] {
    singleton_detail::SingletonResets().push_back([] { RaceReward::Reset(); });
    return true;
}();

const char* OutcomeName(RewardedVideoState s)
{
    switch (s) {
    case RewardedVideoState::Watched: return "watched";
    case RewardedVideoState::Closed: return "closed";
    case RewardedVideoState::Failed: return "failed";
    case RewardedVideoState::NotReady: return "not_ready";
    }
    return "unknown";
}
} // namespace

RaceReward::Record RaceReward::last_;

void RaceReward::Reset() { last_ = Record{}; }

int RaceReward::GrantFinish(int place)
{
    (void)kRaceRewardReset;
    const int coins = Economy::Get().CoinsForPlace(place);
    last_ = Record{};
    last_.place = place;
    last_.balanceBefore = Wallet::Balance();
    if (coins > 0 && Wallet::Earn(coins, "race")) last_.coins = Wallet::Balance() - last_.balanceBefore;
    return last_.coins;
}

int RaceReward::Multiplier()
{
    const Config* cfg = Config::Instance();
    const int m = cfg ? cfg->RewardMultiplier() : 1;
    return m < 1 ? 1 : m;
}

int RaceReward::ExtraOnOffer()
{
    const long long extra = static_cast<long long>(last_.coins) * (Multiplier() - 1);
    return extra > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(extra);
}

bool RaceReward::CanMultiply() { return last_.place > 0 && !last_.multiplied && !last_.asking && ExtraOnOffer() > 0; }

void RaceReward::Multiply(Done done)
{
    if (!CanMultiply()) return;
    Ads* ads = Ads::Instance();
    if (!ads) {
        if (done) done(RewardedVideoState::NotReady, 0);
        return;
    }
    last_.asking = true;
    const int place = last_.place;
    ads->ShowRewardedVideo(Place, [done = std::move(done), place](RewardedVideoState outcome) {
        last_.asking = false;
        int extra = 0;
        // The reward belongs to the race it was offered for; a newer finish has its own offer.
        if (outcome == RewardedVideoState::Watched && last_.place == place && !last_.multiplied) {
            const int before = Wallet::Balance();
            if (Wallet::Earn(ExtraOnOffer(), "rewarded_video")) extra = Wallet::Balance() - before;
            last_.extra = extra;
            last_.multiplied = true;
        }
        Analytics::LogEvent("rewarded_coins", {{"place", Place},
                                               {"outcome", OutcomeName(outcome)},
                                               {"multiplier", std::to_string(Multiplier())},
                                               {"coins", std::to_string(extra)}});
        if (done) done(outcome, extra);
    });
}
