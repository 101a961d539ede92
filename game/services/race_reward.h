#pragma once
// The coins of a finished race: granted at the finish by place (the content's coin table),
// and the result screen's offer to multiply them by watching a rewarded video: with an earned
// reward the race pays Config.RewardMultiplier times its coins; a video that fails, is closed
// early or is not there pays nothing more. The record of the last race outlives the race scene.
//
//   RaceReward::GrantFinish(place);                  // the win state
//   RaceReward::Multiply([](RewardedVideoState s, int extra) { ... });   // "×5 COINS"
#include <functional>

#include "game/services/ads.h"

class RaceReward
{
public:
    /// Placement name of the rewarded video, sent with the ad events.
    static constexpr const char* Place = "result_coins";

    struct Record
    {
        int place = 0;         ///< 0: no race finished in this process yet
        int coins = 0;         ///< coins the finish earned
        int balanceBefore = 0; ///< the balance before the finish paid
        int extra = 0;         ///< coins the rewarded video added
        bool multiplied = false;
        bool asking = false; ///< a rewarded video is on its way for this race
    };
    using Done = std::function<void(Ravo::RewardedVideoState outcome, int extraCoins)>;

    /// Pays the finish of this place into the wallet and makes it the last race; the coins.
    static int GrantFinish(int place);
    static const Record& Last() { return last_; }
    /// Config.RewardMultiplier, at least 1.
    static int Multiplier();
    /// Coins an earned reward would add: coins × (multiplier − 1).
    static int ExtraOnOffer();
    /// The last race's coins can still be multiplied (once per race, nothing pending).
    static bool CanMultiply();
    /// Asks ad pacing for a rewarded video; done gets its outcome and the coins it added
    /// (only a Watched outcome adds any). Does nothing when CanMultiply() is false.
    static void Multiply(Done done);

    /// Forgets the last race (tests; a new process).
    static void Reset();

private:
    static Record last_;
};
