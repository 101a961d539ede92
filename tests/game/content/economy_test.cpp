// What things are worth: the coin table by place and the pets' prices, read from content a
// designer edits, with every fault named and the built-in value kept.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "game/content/economy.h"
#include "game/race/game_const.h"

namespace
{
// Pins the rules for coins by finishing place, for pet prices with a default, and for what a
// faulty file leaves standing. Three of the tests hand text straight to Economy::Parse and need no
// file. The shipped-file test goes through the shared Economy::Get() instead, so it calls
// Economy::Forget() both before and after its checks.
struct PlaceCase
{
    int place, coins;
};

TEST(Economy, CoinsByPlaceFollowTheTableAndItsLastEntryPaysEveryLaterPlace)
{
    const Economy e = Economy::Parse(R"({"coinsByPlace": [50, 30, 20, 10]})", "Economy.json");
    // Place p takes entry p - 1, held at the last one: place 2 pays 30 and place 9 still pays 10.
    // Places below 1 pay nothing.
    const PlaceCase cases[] = {{1, 50}, {2, 30}, {3, 20}, {4, 10}, {5, 10}, {9, 10}, {0, 0}, {-2, 0}};
    for (const PlaceCase& c : cases) EXPECT_EQ(e.CoinsForPlace(c.place), c.coins) << "place " << c.place;
}

TEST(Economy, TheShippedFilePaysEveryPlaceAndPricesEveryPetOfTheCatalogue)
{
    engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    engine::Resources::ClearCache();
    Economy::Forget();
    engine::LogCapture log;
    const Economy& e = Economy::Get();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the shipped file reads without a fault";
    for (int place = 1; place <= 9; ++place) EXPECT_GT(e.CoinsForPlace(place), 0) << "place " << place;
    // Equal pay for neighbouring places is allowed. The loop starts at 2 because there is no place
    // 0 to compare with.
    for (int place = 2; place <= 9; ++place) EXPECT_LE(e.CoinsForPlace(place), e.CoinsForPlace(place - 1));
    int free = 0;
    for (const std::string& pet : GameConst::petNameList) {
        // Asked of the table itself, since PriceOf would answer with the default and hide a pet
        // that was left out.
        EXPECT_TRUE(e.petPrices.contains(pet)) << pet << " has its own price";
        free += e.PriceOf(pet) == 0;
    }
    EXPECT_EQ(e.PriceOf(GameConst::PlayerPetName), 0) << "the first pet is the player's from the start";
    // Together with the line above, this makes the player's first pet the only free one.
    EXPECT_EQ(free, 1) << "every other pet is for sale";
    Economy::Forget();
}

TEST(Economy, PricesOfListedPetsAndTheDefaultForTheRest)
{
    const Economy e =
        Economy::Parse(R"({"petPrices": {"Ostrich": 0, "Zebra": 120}, "defaultPetPrice": 999})", "Economy.json");
    EXPECT_EQ(e.PriceOf("Ostrich"), 0);
    EXPECT_EQ(e.PriceOf("Zebra"), 120);
    EXPECT_EQ(e.PriceOf("Unicorn"), 999);
}

struct FaultCase
{
    const char* text;
    const char* named; ///< part of the error line
};

TEST(Economy, AFaultIsNamedWithTheFileAndMemberAndTheBuiltInValueStays)
{
    const Economy builtIn;
    const FaultCase cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{not json", "not a JSON object"},
        {R"({"coinsByPlace": []})", "/coinsByPlace"},
        {R"({"coinsByPlace": 5})", "/coinsByPlace"},
        {R"({"coinsByPlace": [50, -30, 20]})", "/coinsByPlace/1"},
        {R"({"coinsByPlace": [50, "thirty"]})", "/coinsByPlace/1"},
        {R"({"coinsByPlace": [50, 2.5]})", "/coinsByPlace/1"},
        {R"({"petPrices": {"Zebra": -1}})", "/petPrices/Zebra"},
        {R"({"petPrices": [1]})", "/petPrices"},
        {R"({"defaultPetPrice": "free"})", "/defaultPetPrice"},
    };
    for (const FaultCase& c : cases) {
        // A new capture for each case, so an earlier case's error cannot pass for this one's.
        engine::LogCapture log;
        const Economy e = Economy::Parse(c.text, "Economy.json");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Economy.json")) << c.text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.named)) << c.text;
        // One bad entry rejects the whole list: [50, -30, 20] does not leave 50 and 20 behind.
        EXPECT_EQ(e.coinsByPlace, builtIn.coinsByPlace) << c.text;
        EXPECT_EQ(e.defaultPetPrice, builtIn.defaultPetPrice) << c.text;
        EXPECT_FALSE(e.petPrices.contains("Zebra")) << c.text;
    }
}
} // namespace
