#pragma once
// Marks a screen that shows the house banner at its foot (home, result): the banner is asked
// for while such a screen is shown, once ad pacing has started, and hidden when the last one
// goes. Ad pacing decides the rest: only with banner_enabled, never for a VIP, never over a
// race. The screen's controls stay above the strip (AdsOverlay::kBannerHeight).
#include "engine/core/component.h"

namespace Ravo
{
class BannerSpot : public engine::Component
{
public:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    /// Spots on screen now.
    static int Shown() { return shown_; }
    /// As in a new process (tests).
    static void ForgetShown() { shown_ = 0; }

private:
    bool asking_ = false; ///< the banner is still to be asked for (ad pacing not started yet)
    static inline int shown_ = 0;
};
} // namespace Ravo
