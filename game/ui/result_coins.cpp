#include "game/ui/result_coins.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/device/device.h"
#include "engine/tween/tweens.h"
#include "game/services/race_reward.h"
#include "game/services/wallet.h"

namespace Ravo
{
void ResultCoins::Awake()
{
    if (auto* b = multiplyButton.Get()) b->onClick.AddListener([this] { Multiply(); });
}

void ResultCoins::OnEnable()
{
    const RaceReward::Record& race = RaceReward::Last();
    CoinCounter* counter = balance.Get();
    delay_.Kill(false);
    if (race.place < 1) {
        // No race behind this screen: the balance as it stands, nothing earned.
        if (counter) counter->Show(Wallet::Balance());
        if (auto* o = earned.Get()) o->SetActive(false);
    } else {
        if (auto* o = earned.Get()) o->SetActive(true);
        if (auto* t = earnedText.Get()) t->text = "+" + std::to_string(race.coins + race.extra);
        if (counter) {
            counter->Show(race.balanceBefore);
            const engine::Ref<CoinCounter> ref(counter);
            const int to = Wallet::Balance();
            const float seconds = countSeconds;
            delay_ = engine::Tweens::DelayedCall(countDelay, [ref, to, seconds] {
                         if (ref) ref->CountTo(to, seconds);
                     }).SetLink(*this);
        }
    }
    Refresh();
}

void ResultCoins::OnDisable() { delay_.Kill(false); }

void ResultCoins::Refresh()
{
    const bool offer = RaceReward::CanMultiply();
    if (auto* b = multiplyButton.Get()) b->gameObject().SetActive(offer || RaceReward::Last().asking);
    if (auto* b = multiplyButton.Get()) b->interactable = offer;
    if (auto* t = multiplyLabel.Get()) t->text = "\u00d7" + std::to_string(RaceReward::Multiplier()) + " COINS";
}

void ResultCoins::Multiply()
{
    if (!RaceReward::CanMultiply()) return;
    const engine::Ref<ResultCoins> self(this);
    RaceReward::Multiply([self](RewardedVideoState outcome, int extra) {
        if (self) self->OnMultiplied(outcome, extra);
    });
    Refresh();
}

void ResultCoins::OnMultiplied(RewardedVideoState outcome, int extra)
{
    if (extra > 0) {
        delay_.Kill(false);
        if (auto* t = earnedText.Get()) t->text = "+" + std::to_string(RaceReward::Last().coins + extra);
        if (auto* c = balance.Get()) c->CountTo(Wallet::Balance(), countSeconds);
    } else if (outcome == RewardedVideoState::Closed) {
        // Ad pacing says nothing of a video closed before its end; the player learns it here.
        engine::Device::ShowToast(SkippedText);
    }
    Refresh();
}
} // namespace Ravo
