#pragma once
// One pet in the shop: its portrait, name, price or owned tag, and the action the player can
// take (buy, equip), or how many coins are still missing.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Ravo
{
class PetCard : public engine::Component
{
public:
    enum class Look
    {
        Equipped, ///< the player's pet for the next race
        Owned,    ///< bought: can be equipped
        ForSale,  ///< affordable: can be bought
        TooDear,  ///< not affordable: shows the coins missing
    };

    /// The pet's name and portrait (none keeps the backdrop colour).
    void SetPet(const std::string& pet, std::shared_ptr<engine::Texture> portraitTexture);
    void Show(Look look, int price, int missing);
    const std::string& Pet() const { return pet_; }
    Look CurrentLook() const { return look_; }

    // Set in the layout.
    engine::Ref<engine::Image> portrait;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::SceneObject> priceRow; ///< shown while the pet is for sale
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> tag; ///< "OWNED" / "EQUIPPED", shown once the pet is owned
    engine::Ref<engine::Text> tagText;
    engine::Ref<engine::Button> actionButton;
    engine::Ref<engine::Image> actionFace;
    engine::Ref<engine::Text> actionLabel;
    engine::Color buyColor{1.f, 0.62f, 0.11f, 1};
    engine::Color equipColor{0.16f, 0.71f, 0.96f, 1};
    engine::Color equippedColor{0.24f, 0.86f, 0.29f, 1};
    engine::Color tooDearColor{0.56f, 0.64f, 0.68f, 1};

private:
    std::string pet_;
    Look look_ = Look::ForSale;
};
} // namespace Ravo
