#pragma once
// The pets for sale: every pet of the catalogue at its price from Economy.json. Buying takes
// the coins and keeps the pet; equipping makes it the player's runner from the next race on.
// Ownership and the equipped pet live in the preference store (PetCollection), the coins in
// the save file (Wallet). Each step is logged:
//   "shop_purchase" {pet, price, balance}   "shop_purchase_refused" {pet, price, missing}
//   "shop_equip" {pet}
#include <string>
#include <vector>

class PetShop
{
public:
    enum class BuyResult
    {
        Bought,
        AlreadyOwned,
        TooFewCoins,
        UnknownPet, ///< not a pet of the catalogue
    };

    /// Every pet of the catalogue, in its order.
    static const std::vector<std::string>& Catalogue();
    static bool InCatalogue(const std::string& pet);
    /// Coins the pet costs.
    static int Price(const std::string& pet);
    /// Bought, or free (a price of 0: the player's from the start).
    static bool Owns(const std::string& pet);
    /// Coins still missing to buy the pet (0 when it is owned or affordable).
    static int Missing(const std::string& pet);
    /// Takes the price from the balance and keeps the pet; nothing changes unless Bought.
    static BuyResult Buy(const std::string& pet);
    /// Makes an owned pet of the catalogue the equipped one; false (nothing changes) otherwise.
    static bool Equip(const std::string& pet);
    /// The equipped pet when it is an owned pet of the catalogue; empty while none is (the
    /// race then keeps its own first pet).
    static std::string EquippedPet();
    /// The pet the player rides next: the equipped one, else the first pet of the race.
    static std::string RidingPet();
    /// The cheapest pet not owned yet (catalogue order among equal prices); empty when all are.
    static std::string CheapestNotOwned();
};
