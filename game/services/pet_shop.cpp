#include "game/services/pet_shop.h"

#include <algorithm>

#include "game/content/economy.h"
#include "game/data/pet_collection.h"
#include "game/race/game_const.h"
#include "game/services/analytics.h"
#include "game/services/wallet.h"

const std::vector<std::string>& PetShop::Catalogue() { return GameConst::petNameList; }

bool PetShop::InCatalogue(const std::string& pet)
{
    const auto& c = Catalogue();
    return std::find(c.begin(), c.end(), pet) != c.end();
}

int PetShop::Price(const std::string& pet) { return Economy::Get().PriceOf(pet); }

bool PetShop::Owns(const std::string& pet) { return InCatalogue(pet) && (Price(pet) == 0 || PetCollection::Owns(pet)); }

int PetShop::Missing(const std::string& pet)
{
    if (Owns(pet)) return 0;
    const int missing = Price(pet) - Wallet::Balance();
    return missing > 0 ? missing : 0;
}

PetShop::BuyResult PetShop::Buy(const std::string& pet)
{
    if (!InCatalogue(pet)) return BuyResult::UnknownPet;
    if (Owns(pet)) return BuyResult::AlreadyOwned;
    const int price = Price(pet);
    if (Missing(pet) > 0) {
        Analytics::LogEvent(
            "shop_purchase_refused",
            {{"pet", pet}, {"price", std::to_string(price)}, {"missing", std::to_string(Missing(pet))}});
        return BuyResult::TooFewCoins;
    }
    if (!Wallet::Spend(price, "pet_" + pet)) return BuyResult::TooFewCoins;
    PetCollection::AddOwned(pet);
    Analytics::LogEvent(
        "shop_purchase",
        {{"pet", pet}, {"price", std::to_string(price)}, {"balance", std::to_string(Wallet::Balance())}});
    return BuyResult::Bought;
}

bool PetShop::Equip(const std::string& pet)
{
    if (!Owns(pet)) return false;
    if (PetCollection::Equipped() == pet) return true;
    PetCollection::SetEquipped(pet);
    Analytics::LogEvent("shop_equip", "pet", pet);
    return true;
}

std::string PetShop::EquippedPet()
{
    std::string pet = PetCollection::Equipped();
    return Owns(pet) ? pet : std::string();
}

std::string PetShop::RidingPet()
{
    std::string pet = EquippedPet();
    return pet.empty() ? GameConst::PlayerPetName : pet;
}

std::string PetShop::CheapestNotOwned()
{
    std::string best;
    int bestPrice = 0;
    for (const std::string& pet : Catalogue()) {
        if (Owns(pet)) continue;
        const int price = Price(pet);
        if (best.empty() || price < bestPrice) {
            best = pet;
            bestPrice = price;
        }
    }
    return best;
}
