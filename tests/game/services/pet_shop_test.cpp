// The pet shop: prices from content, buying refused without the coins, ownership and the
// equipped pet kept in the preference store across a restart, and the shop screen on the real
// Shop unit: a card for every pet with its portrait, buying, equipping and the way back.
#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"
#include "engine/render/render_texture.h"
#include "game/content/economy.h"
#include "game/data/pet_collection.h"
#include "game/data/profile.h"
#include "game/race/game_const.h"
#include "game/services/game_manager.h"
#include "game/services/pet_shop.h"
#include "game/services/wallet.h"
#include "game/ui/shop_screen.h"
#include "tests/game/ui/screen_test_world.h"

using namespace screentest;
using Ravo::PetCard;

namespace
{
// Fixed prices keep the sums below independent of the shipped content. A pet missing from the list
// costs the default 900, and the one priced 0 is owned from the start.
Economy Prices()
{
    Economy e;
    e.petPrices = {{"Ostrich", 0}, {"Donkey", 150}, {"Sheep", 200}, {"Zebra", 500}};
    e.defaultPetPrice = 900;
    return e;
}

// Tests the shop's rules without a screen, on a price list, wallet and preference store that can
// be read back directly.
class PetShopTest : public ::testing::Test, public ServicesFixture
{
protected:
    void SetUp() override
    {
        GameManager::SetServicesReady(true);
        Economy::Set(Prices());
        profile = Profile::Instance();
    }
    // The price list is global, so it is dropped here to keep these test prices out of the tests
    // that run next.
    void TearDown() override { Economy::Forget(); }
    // Searches from the newest event back, so a repeated name gives its latest parameters. An
    // event that was not sent gives an empty map, so comparing with a filled one also proves that
    // it was sent.
    std::map<std::string, std::string> Params(const std::string& name) const
    {
        for (auto it = analytics->events.rbegin(); it != analytics->events.rend(); ++it)
            if (it->name == name) return {it->params.begin(), it->params.end()};
        return {};
    }
    Profile* profile = nullptr;
};

// Tests both sides of the price of 150: 149 coins are refused with 1 missing, and 150 are enough
// and leave 0.
TEST_F(PetShopTest, BuyingWithTooFewCoinsIsRefusedAndChangesNothing)
{
    profile->SetCoinAmount(149);
    EXPECT_EQ(PetShop::Missing("Donkey"), 1);
    EXPECT_EQ(PetShop::Buy("Donkey"), PetShop::BuyResult::TooFewCoins);
    EXPECT_EQ(Wallet::Balance(), 149);
    EXPECT_FALSE(PetShop::Owns("Donkey"));
    // Equip must refuse by its result and also leave the stored choice alone, which the empty name
    // on the next line shows.
    EXPECT_FALSE(PetShop::Equip("Donkey")) << "only an owned pet can be equipped";
    EXPECT_EQ(PetShop::EquippedPet(), "");
    EXPECT_EQ(Params("shop_purchase_refused"),
              (std::map<std::string, std::string>{{"pet", "Donkey"}, {"price", "150"}, {"missing", "1"}}));

    profile->SetCoinAmount(150);
    EXPECT_EQ(PetShop::Missing("Donkey"), 0);
    EXPECT_EQ(PetShop::Buy("Donkey"), PetShop::BuyResult::Bought);
    EXPECT_EQ(Wallet::Balance(), 0);
    EXPECT_TRUE(PetShop::Owns("Donkey"));
    EXPECT_EQ(Params("shop_purchase"),
              (std::map<std::string, std::string>{{"pet", "Donkey"}, {"price", "150"}, {"balance", "0"}}));
    // The balance is 0 by now, so this answer shows that ownership is decided before the coins are
    // counted; otherwise it would be TooFewCoins. The unknown name is likewise reported as unknown
    // and not as too dear.
    EXPECT_EQ(PetShop::Buy("Donkey"), PetShop::BuyResult::AlreadyOwned);
    EXPECT_EQ(PetShop::Buy("Unicorn"), PetShop::BuyResult::UnknownPet);
    EXPECT_EQ(Wallet::Balance(), 0) << "a second buy takes nothing";
}

// With nothing equipped, RidingPet falls back to the first pet, so a race has a pet to ride before
// the player has chosen one.
TEST_F(PetShopTest, TheFreePetIsOwnedFromTheStartAndRidesUntilAnotherIsEquipped)
{
    EXPECT_TRUE(PetShop::Owns(GameConst::PlayerPetName));
    EXPECT_EQ(PetShop::RidingPet(), GameConst::PlayerPetName);
    // The pet priced 0 is passed over because it is already owned, which leaves the one at 150 as
    // the cheapest.
    EXPECT_EQ(PetShop::CheapestNotOwned(), "Donkey");
    profile->SetCoinAmount(1000);
    ASSERT_EQ(PetShop::Buy("Zebra"), PetShop::BuyResult::Bought);
    EXPECT_TRUE(PetShop::Equip("Zebra"));
    EXPECT_EQ(Params("shop_equip"), (std::map<std::string, std::string>{{"pet", "Zebra"}}));
    EXPECT_EQ(PetShop::RidingPet(), "Zebra");
    EXPECT_TRUE(PetShop::Equip(GameConst::PlayerPetName)) << "back to the first pet";
    EXPECT_EQ(PetShop::RidingPet(), GameConst::PlayerPetName);
}

// Ownership and the equipped name live in the preference store and not in the profile's save, so
// the test reads both files.
TEST_F(PetShopTest, OwnedAndEquippedPetsSurviveARestartInThePreferenceStore)
{
    profile->SetCoinAmount(400);
    ASSERT_EQ(PetShop::Buy("Sheep"), PetShop::BuyResult::Bought);
    ASSERT_TRUE(PetShop::Equip("Sheep"));

    // The save has to be on disk before it is searched; the check that it is not empty keeps the
    // search for "Sheep" from passing on a missing file.
    Frame(); // the profile writes its save
    ASSERT_FALSE(ReadText(profile->SavePath()).empty());
    // A new process reads the file again: a store of its own on the same file.
    engine::PreferenceStore reread(engine::PreferenceStore::Default().Path());
    // Each owned pet has its own key, the prefix plus its name, with the value 1. A pet that was
    // not bought has no key at all, rather than a 0.
    EXPECT_EQ(reread.GetInt(std::string(PetCollection::OWNED_PREFIX) + "Sheep"), 1);
    EXPECT_EQ(reread.GetString(PetCollection::EQUIPPED), "Sheep");
    EXPECT_FALSE(reread.HasKey(std::string(PetCollection::OWNED_PREFIX) + "Donkey"));
    EXPECT_EQ(ReadText(profile->SavePath()).find("Sheep"), std::string::npos) << "nothing of it in save.dat";
}

// Writes through PetCollection and so goes around the ownership check in Equip. The readers must
// therefore check the stored name again and not rely on how it was written.
TEST_F(PetShopTest, AnEquippedPetThatIsNotOwnedDoesNotRide)
{
    // A hand-edited or damaged store: the pet named is not owned, or not a pet at all.
    PetCollection::SetEquipped("Zebra");
    EXPECT_EQ(PetShop::EquippedPet(), "");
    // A name that is in no catalogue and looks like a path must also end in the fallback pet.
    PetCollection::SetEquipped("../Dragon");
    EXPECT_EQ(PetShop::RidingPet(), GameConst::PlayerPetName);
}

// Opens the real shop screen with 420 coins: enough for the pets at 150 and 200, but 80 short of
// the one at 500, so cards of different looks are on show together.
class ShopScreen : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        GameManager::SetServicesReady(true);
        // Prices and, further down, coins are set before the scene opens, so the cards are built
        // from these numbers.
        Economy::Set(Prices());
        StartUp();
        sm->HideSplash();
        Profile::Instance()->SetCoinAmount(420);
        sm->OpenScene(SceneID::Shop);
        // Gives the scene time to load and its opening to finish, so that the lookup finds it and
        // later taps reach its buttons.
        Frames(40);
        shop = dynamic_cast<Ravo::UIShop*>(sm->GetLoadedScene(SceneID::Shop));
        ASSERT_TRUE(shop);
    }
    void TearDown() override
    {
        Economy::Forget();
        ScreenWorld::TearDown();
    }
    PetCard& Card(const std::string& pet)
    {
        PetCard* c = shop->CardOf(pet);
        EXPECT_TRUE(c) << pet;
        return *c;
    }
    std::string Label(const std::string& pet) { return Card(pet).actionLabel->text; }
    // Finds the button by its path in the scene, so the pet's name must also be the name of its
    // card object. The frames afterwards let the card take its new look before it is checked.
    void TapAction(const std::string& pet) { Tap(SceneID::Shop, "Grid/Cards/" + pet + "/Action", 20); }
    Ravo::UIShop* shop = nullptr;
};

TEST_F(ShopScreen, EveryPetOfTheCatalogueHasACardWithItsPortraitPriceAndWhetherItIsOwned)
{
    // Comparing the counts first catches extra cards; the loop then catches missing ones by name.
    ASSERT_EQ(shop->Cards().size(), GameConst::petNameList.size());
    for (const std::string& pet : GameConst::petNameList) {
        PetCard& card = Card(pet);
        ASSERT_TRUE(card.portrait->texture) << pet << ": its model filmed into a texture";
        // The image holds a general texture, so the cast both proves that it is a render texture
        // and gives access to its size and pixels.
        const auto* rt = dynamic_cast<engine::RenderTexture*>(card.portrait->texture.get());
        ASSERT_TRUE(rt) << pet;
        EXPECT_EQ(rt->Width(), 256);
        EXPECT_EQ(rt->Height(), 256);
        // Headless, the portrait is the backdrop: a blank of the same size.
        ASSERT_EQ(rt->Pixels().size(), 256u * 256u);
        EXPECT_EQ(rt->Pixels().front(), rt->Pixels().back());
    }
    EXPECT_EQ(Card("Ostrich").CurrentLook(), PetCard::Look::Equipped);
    EXPECT_EQ(Card("Donkey").CurrentLook(), PetCard::Look::ForSale);
    EXPECT_EQ(Card("Donkey").priceText->text, "150");
    // 500 - 420 = 80, the amount its label must name.
    EXPECT_EQ(Card("Zebra").CurrentLook(), PetCard::Look::TooDear);
    EXPECT_EQ(Label("Zebra"), "NEED 80 MORE");
    EXPECT_EQ(Card("Elephant").priceText->text, "900") << "a pet not in the price list costs the default";
    EXPECT_EQ(analytics->events.back().name, "shop_view");
}

// One button does both jobs: the first tap on a card for sale buys, and a second tap on the same
// card, now owned, equips. Balance and rider are checked after each tap to keep the two effects
// apart.
TEST_F(ShopScreen, BuyingThenEquippingByTapMakesThePetTheRidersAndCountsTheBalanceDown)
{
    TapAction("Zebra");
    EXPECT_EQ(Wallet::Balance(), 420) << "a pet that is too dear cannot be bought";
    TapAction("Donkey");
    // 420 - 150 = 270, which still covers the sheep at 200, so its card must stay for sale.
    EXPECT_EQ(Wallet::Balance(), 270);
    EXPECT_EQ(Card("Donkey").CurrentLook(), PetCard::Look::Owned);
    EXPECT_EQ(Label("Donkey"), "EQUIP");
    EXPECT_EQ(Card("Sheep").CurrentLook(), PetCard::Look::ForSale) << "270 still buys the sheep";
    // The wallet changes at once but the number on screen counts down to it, so the display gets
    // these frames to arrive at 270.
    Frames(60);
    EXPECT_EQ(shop->balance->Shown(), 270);
    EXPECT_EQ(PetShop::RidingPet(), "Ostrich") << "buying does not equip";
    TapAction("Donkey");
    EXPECT_EQ(PetShop::RidingPet(), "Donkey");
    EXPECT_EQ(Card("Donkey").CurrentLook(), PetCard::Look::Equipped);
    EXPECT_EQ(Card("Ostrich").CurrentLook(), PetCard::Look::Owned);
}

// Both ways out must lead to the race scene. The shop is opened again in between, because the back
// key has already closed it.
TEST_F(ShopScreen, BackAndTheBackKeyCloseTheShop)
{
    BackKey(80);
    EXPECT_EQ(VisibleSceneNames(), std::vector<std::string>{"Gameplay"});
    // The loading screen and the race scene are cleared away first, so that the shop is the only
    // visible scene before the button is tried.
    sm->HideLoading();
    sm->CloseScene(SceneID::Gameplay);
    sm->OpenScene(SceneID::Shop);
    Frames(40);
    ASSERT_EQ(VisibleSceneNames(), std::vector<std::string>{"Shop"});
    Tap(SceneID::Shop, "BackButton", 80);
    EXPECT_EQ(VisibleSceneNames(), std::vector<std::string>{"Gameplay"});
}
} // namespace
