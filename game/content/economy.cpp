/*
 * Holds one Economy for the whole process and builds it from JSON text. Get fills the shared slot
 * on first use, reading the resource and passing its text to Parse; Set fills it directly, and
 * Forget empties it so that the next Get reads again. Parse starts from the built-in values and
 * overwrites a member once its new value has passed the checks, so a fault in one leaves the
 * others in force.
 */
#include "game/content/economy.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace
{
std::optional<Economy>& Current()
{
    static std::optional<Economy> e;
    return e;
}

/// A count of coins: a whole number from 0 up, or none (logged) for anything else.
std::optional<int> Coins(const nlohmann::json& j, const std::string& fileName, const std::string& pointer)
{
    if (j.is_number_integer()) {
        // An unsigned number above the int64 range turns negative here, so the range check below
        // refuses it too.
        const auto v = j.get<int64_t>();
        if (v >= 0 && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
        engine::Log::Errorf("{}: {}: {} coins is out of range (0 up); the built-in value stays", fileName, pointer, v);
        return std::nullopt;
    }
    engine::Log::Errorf("{}: {}: expected a whole number of coins, found {}; the built-in value stays", fileName,
                        pointer, j.is_number() ? j.dump() : std::string(j.type_name()));
    return std::nullopt;
}
} // namespace

int Economy::CoinsForPlace(int place) const
{
    // Both tests protect the index below: place 0 would turn into a huge unsigned number, and so
    // would size() - 1 of an empty table.
    if (place < 1 || coinsByPlace.empty()) return 0;
    // With 50, 30, 20, 10, place 6 gives min(5, 3) = 3 and so earns 10.
    const std::size_t i = std::min(static_cast<std::size_t>(place - 1), coinsByPlace.size() - 1);
    return coinsByPlace[i];
}

int Economy::PriceOf(const std::string& pet) const
{
    auto it = petPrices.find(pet);
    return it == petPrices.end() ? defaultPetPrice : it->second;
}

Economy Economy::Parse(const std::string& text, const std::string& fileName)
{
    Economy e;
    // The last two arguments turn a syntax error into a discarded value instead of an exception,
    // and allow comments in the file.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Errorf("{}: not a JSON object; the built-in coin table and prices stand in", fileName);
        return e;
    }
    if (auto it = j.find("coinsByPlace"); it != j.end()) {
        if (!it->is_array() || it->empty()) {
            engine::Log::Errorf("{}: /coinsByPlace: expected a list of coins for 1st, 2nd, ...; the built-in table "
                                "stays",
                                fileName);
        } else {
            std::vector<int> table;
            bool ok = true;
            for (std::size_t i = 0; i < it->size() && ok; ++i) {
                auto coins = Coins((*it)[i], fileName, "/coinsByPlace/" + std::to_string(i));
                if (coins)
                    table.push_back(*coins);
                else
                    ok = false;
            }
            // A table with a hole would shift every later place: the whole table stays built in.
            if (ok) e.coinsByPlace = std::move(table);
        }
    }
    if (auto it = j.find("petPrices"); it != j.end()) {
        if (!it->is_object()) {
            engine::Log::Errorf("{}: /petPrices: expected an object of pet name -> coins; the built-in prices stay",
                                fileName);
        } else {
            // Prices are merged into the built-in map: a pet the file doesn't list keeps its
            // entry, and a bad price drops just that pet's.
            for (auto p = it->begin(); p != it->end(); ++p)
                if (auto coins = Coins(*p, fileName, "/petPrices/" + p.key())) e.petPrices[p.key()] = *coins;
        }
    }
    if (auto it = j.find("defaultPetPrice"); it != j.end())
        if (auto coins = Coins(*it, fileName, "/defaultPetPrice")) e.defaultPetPrice = *coins;
    return e;
}

const Economy& Economy::Get()
{
    std::optional<Economy>& e = Current();
    if (!e) {
        const std::string text = engine::Resources::LoadText(FileName);
        // Empty text fills the slot as well, so the file isn't tried again before Forget.
        e = text.empty() ? Economy{} : Parse(text, std::string(FileName) + ".json");
    }
    return *e;
}

void Economy::Set(Economy economy) { Current() = std::move(economy); }

// Ends the life of the object Get handed out: no reference to it may be used after this call.
void Economy::Forget() { Current().reset(); }
