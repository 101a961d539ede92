#include "game/data/pet_collection.h"

#include "engine/prefs/preference_store.h"

bool PetCollection::Owns(const std::string& pet)
{
    return !pet.empty() && engine::PreferenceStore::Default().GetInt(OWNED_PREFIX + pet, 0) > 0;
}

void PetCollection::AddOwned(const std::string& pet)
{
    if (!pet.empty()) engine::PreferenceStore::Default().SetInt(OWNED_PREFIX + pet, 1);
}

std::string PetCollection::Equipped() { return engine::PreferenceStore::Default().GetString(EQUIPPED); }

void PetCollection::SetEquipped(const std::string& pet) { engine::PreferenceStore::Default().SetString(EQUIPPED, pet); }
