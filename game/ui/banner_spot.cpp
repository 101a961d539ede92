#include "game/ui/banner_spot.h"

#include "game/services/ads.h"

namespace Ravo
{
namespace
{
// The spots shown are process state: tests start each case without any.
const bool kBannerReset = [] {
    singleton_detail::SingletonResets().push_back([] { BannerSpot::ForgetShown(); });
    return true;
}();
} // namespace

void BannerSpot::OnEnable()
{
    (void)kBannerReset;
    ++shown_;
    asking_ = true;
    Update();
}

void BannerSpot::Update()
{
    if (!asking_) return;
    Ads* ads = Ads::IsShuttingDown() ? nullptr : Ads::Instance();
    if (!ads || !ads->BannerValid()) return; // ad pacing starts after the configuration loads
    asking_ = false;
    ads->ShowBanner();
}

void BannerSpot::OnDisable()
{
    asking_ = false;
    if (shown_ > 0) --shown_;
    if (shown_ > 0 || Ads::IsShuttingDown()) return;
    if (Ads* ads = Ads::Instance()) ads->HideBanner();
}
} // namespace Ravo
