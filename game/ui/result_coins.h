#pragma once
// The result screen's coins: the balance counts up by what the race earned, and the
// "×N COINS" button offers a rewarded video that multiplies them. A video that fails or is
// not there is told by ad pacing's own message; one closed early is told here, once.
#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/services/ads.h"
#include "game/ui/coin_counter.h"

namespace Ravo
{
class ResultCoins : public engine::Component
{
public:
    static constexpr const char* SkippedText = "Watch the video to the end to get the coins";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The "×N COINS" button's action.
    void Multiply();

    // Set in the layout.
    engine::Ref<CoinCounter> balance;
    engine::Ref<engine::SceneObject> earned; ///< the row of the coins earned
    engine::Ref<engine::Text> earnedText;    ///< "+50"
    engine::Ref<engine::Button> multiplyButton;
    engine::Ref<engine::Text> multiplyLabel; ///< "×5 COINS"
    float countDelay = 0.5f;                 ///< seconds (unscaled) before the balance starts to count
    float countSeconds = 1.f;                ///< seconds (unscaled) the count takes

private:
    void OnMultiplied(RewardedVideoState outcome, int extra);
    void Refresh();

    engine::TweenHandle delay_;
};
} // namespace Ravo
