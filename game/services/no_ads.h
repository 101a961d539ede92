#pragma once
// "NO ADS": the VIP purchase. Buying goes through the app store; restoring reads what the
// store kept at start-up. A VIP profile gets no interstitials and no banner (ad pacing reads
// Profile.VIP), and each change of the flag is announced on the event bus's VipChanged, where
// the settings dialog swaps "NO ADS" for "FOLLOW US". Logged:
//   "iap_purchase_started" {product}   "iap_purchase" {product, outcome}   "iap_restored" {product}
#include <string>

class NoAds
{
public:
    static constexpr const char* ProductId = "no_ads";

    /// Asks the store to sell the product; a purchase makes the player VIP.
    static void Buy();
    /// Asks the store for the products bought before; the product among them makes the player VIP.
    static void Restore();
    /// Sets the VIP flag; a change is announced, and a VIP's banner comes down.
    static void Apply(bool vip);
};
