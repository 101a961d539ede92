#pragma once
// The coin balance on a screen: a number that can count up to a new balance over a moment.
//
//   counter.Show(120);          // at once
//   counter.CountTo(170, 1.f);  // 120, 121, ... 170 over one second of unscaled time
#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/text.h"

namespace Ravo
{
class CoinCounter : public engine::Component
{
public:
    void OnEnable() override;
    void OnDisable() override;

    /// Shows value at once, ending a count under way.
    void Show(int value);
    /// Counts from the number shown to value over seconds (unscaled time, out-quadratic).
    void CountTo(int value, float seconds);
    /// The number on screen now, and the one a count ends at.
    int Shown() const { return shown_; }
    int Target() const { return target_; }
    bool Counting() const { return shown_ != target_; }

    engine::Ref<engine::Text> amountText;
    /// Shows the wallet's balance whenever the screen appears (off where a screen drives it).
    bool showBalanceOnEnable = true;

private:
    void SetShown(int value);

    int shown_ = 0, target_ = 0;
    bool written_ = false; ///< the text holds shown_
    engine::TweenHandle count_;
};
} // namespace Ravo
