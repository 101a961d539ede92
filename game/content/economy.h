#pragma once
// What things are worth, in coins: what a finish earns by place, and the shop's price of each
// pet. Read from assets/Economy.json so a designer changes them without code; a missing or
// damaged file (or member) is reported with the file named and the built-in values stand in.
//
//   const Economy& e = Economy::Get();
//   e.CoinsForPlace(1);      // 50 with the shipped table
//   e.PriceOf("Zebra");      // 500
#include <map>
#include <string>
#include <vector>

struct Economy
{
    /// Resource name of the file (assets/Economy.json).
    static constexpr const char* FileName = "Economy";

    /// Coins for 1st, 2nd, ...; places after the table earn its last entry.
    std::vector<int> coinsByPlace{50, 30, 20, 10};
    std::map<std::string, int> petPrices{{"Ostrich", 0}}; ///< coins by pet name
    int defaultPetPrice = 500;                            ///< coins of a pet not listed

    /// Coins a finish in this place earns (0 for no place, that is below 1).
    int CoinsForPlace(int place) const;
    /// Coins the pet costs; 0 means it is the player's from the start.
    int PriceOf(const std::string& pet) const;

    /// The values of the content folder, read once (the built-in values when it has none).
    static const Economy& Get();
    /// Reads the file's text; faults are logged with fileName and the member's JSON pointer,
    /// and the member keeps its built-in value.
    static Economy Parse(const std::string& text, const std::string& fileName);
    /// Replaces the values for the rest of the process (tests, tools).
    static void Set(Economy economy);
    /// Forgets them: the next Get() reads the file again.
    static void Forget();
};
