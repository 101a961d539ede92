#include "game/ui/coin_counter.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "game/services/wallet.h"

namespace Ravo
{
void CoinCounter::OnEnable()
{
    if (showBalanceOnEnable) Show(Wallet::Balance());
}

void CoinCounter::OnDisable()
{
    // A screen put away mid-count shows the end value when it comes back.
    count_.Kill(false);
    SetShown(target_);
}

void CoinCounter::Show(int value)
{
    count_.Kill(false);
    target_ = value;
    SetShown(value);
}

void CoinCounter::CountTo(int value, float seconds)
{
    count_.Kill(false);
    target_ = value;
    if (seconds <= 0 || value == shown_ || !gameObject().ActiveInHierarchy()) {
        SetShown(value);
        return;
    }
    const float from = static_cast<float>(shown_);
    count_ = engine::Tweens::Virtual(from, static_cast<float>(value), seconds,
                                     [this](float v) { SetShown(static_cast<int>(std::lround(v))); })
                 .SetUpdate(true)
                 .SetLink(*this)
                 .OnComplete([this] { SetShown(target_); });
}

void CoinCounter::SetShown(int value)
{
    // The text is made again only when the number changes, not every frame of a count.
    if (value == shown_ && written_) return;
    shown_ = value;
    auto* t = amountText.Get();
    written_ = t != nullptr;
    if (t) t->text = std::to_string(value);
}
} // namespace Ravo
