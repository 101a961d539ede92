#include "game/services/no_ads.h"

#include <algorithm>
#include <vector>

#include "game/data/event_manager.h"
#include "game/data/profile.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/services/service_backends.h"

namespace
{
const char* OutcomeName(PurchaseResult r)
{
    switch (r) {
    case PurchaseResult::Purchased: return "purchased";
    case PurchaseResult::Cancelled: return "cancelled";
    case PurchaseResult::Failed: return "failed";
    }
    return "unknown";
}
} // namespace

void NoAds::Buy()
{
    Analytics::LogEvent("iap_purchase_started", "product", ProductId);
    ServiceBackends::Store().Purchase(ProductId, [](PurchaseResult result) {
        Analytics::LogEvent("iap_purchase", {{"product", ProductId}, {"outcome", OutcomeName(result)}});
        if (result == PurchaseResult::Purchased) Apply(true);
    });
}

void NoAds::Restore()
{
    ServiceBackends::Store().Restore([](std::vector<std::string> owned) {
        if (std::find(owned.begin(), owned.end(), ProductId) == owned.end()) return;
        Analytics::LogEvent("iap_restored", "product", ProductId);
        Apply(true);
    });
}

void NoAds::Apply(bool vip)
{
    Profile* profile = Profile::Instance();
    if (!profile || profile->VIP() == vip) return;
    profile->SetVIP(vip);
    if (vip)
        if (Ravo::Ads* ads = Ravo::Ads::Instance()) ads->HideBanner();
    if (EventManager* bus = EventManager::Instance()) bus->Annouce(EventType::VipChanged, vip);
}
