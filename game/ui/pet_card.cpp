#include "game/ui/pet_card.h"

#include <algorithm>
#include <cctype>

#include "engine/core/scene_object.h"

namespace Ravo
{
void PetCard::SetPet(const std::string& pet, std::shared_ptr<engine::Texture> portraitTexture)
{
    pet_ = pet;
    if (auto* t = nameText.Get()) {
        std::string upper = pet;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        t->text = upper;
    }
    if (auto* i = portrait.Get()) i->texture = std::move(portraitTexture);
}

void PetCard::Show(Look look, int price, int missing)
{
    look_ = look;
    const bool owned = look == Look::Equipped || look == Look::Owned;
    if (auto* o = priceRow.Get()) o->SetActive(!owned);
    if (auto* t = priceText.Get()) t->text = std::to_string(price);
    if (auto* i = tag.Get()) {
        i->gameObject().SetActive(owned);
        i->color = look == Look::Equipped ? equippedColor : equipColor;
    }
    if (auto* t = tagText.Get()) t->text = look == Look::Equipped ? "EQUIPPED" : "OWNED";
    const char* label = "";
    engine::Color face = buyColor;
    switch (look) {
    case Look::Equipped:
        label = "RIDING";
        face = equippedColor;
        break;
    case Look::Owned:
        label = "EQUIP";
        face = equipColor;
        break;
    case Look::ForSale:
        label = "BUY";
        face = buyColor;
        break;
    case Look::TooDear: face = tooDearColor; break;
    }
    if (auto* t = actionLabel.Get())
        t->text = look == Look::TooDear ? "NEED " + std::to_string(missing) + " MORE" : label;
    if (auto* i = actionFace.Get()) i->color = face;
    if (auto* b = actionButton.Get()) b->interactable = look == Look::Owned || look == Look::ForSale;
}
} // namespace Ravo
