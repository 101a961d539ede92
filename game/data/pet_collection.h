#pragma once
// The pets the player has bought and the one that carries the player in the next race. Kept
// in the preference store (not in the save file), written through at once.
//   "PET_OWNED_<name>" = 1 for each pet bought; "PET_EQUIPPED" = the equipped pet's name.
#include <string>

class PetCollection
{
public:
    static constexpr const char* OWNED_PREFIX = "PET_OWNED_";
    static constexpr const char* EQUIPPED = "PET_EQUIPPED";

    /// Whether the pet was bought (a pet that costs nothing is the shop's business).
    static bool Owns(const std::string& pet);
    static void AddOwned(const std::string& pet);
    /// The equipped pet's name; empty while none was ever chosen.
    static std::string Equipped();
    static void SetEquipped(const std::string& pet);
};
