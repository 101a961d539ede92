// Economy.json from anywhere: the reader must never crash, and every value it keeps is a
// count of coins the shop and the result screen can show and add: from 0 up, a table for at
// least the first place.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/content/economy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Economy e = Economy::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz/Economy.json");
    if (e.coinsByPlace.empty() || e.defaultPetPrice < 0) std::abort();
    for (int coins : e.coinsByPlace)
        if (coins < 0) std::abort();
    for (const auto& [pet, price] : e.petPrices)
        if (price < 0) std::abort();
    for (int place = -1; place <= static_cast<int>(e.coinsByPlace.size()) + 2; ++place)
        if (e.CoinsForPlace(place) < 0) std::abort();
    return 0;
}
