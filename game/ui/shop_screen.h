#pragma once
// The shop screen: a card for every pet of the catalogue with its portrait, price and
// whether it is owned; buying takes coins, equipping makes the pet the player's runner for
// the next race. It takes over from the loading cover the home screen raised, and its back
// button (or the back key) covers the screen again and brings the race back.
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_layout.h"
#include "game/ui/coin_counter.h"
#include "game/ui/pet_card.h"
#include "game/ui/pet_portraits.h"
#include "game/ui/scene_base.h"

namespace Ravo
{
class UIShop : public Scene
{
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void AnimateIn() override;
    void OnBackButtonPressed() override { Back(); }
    void Back();

    /// A card's action: buys a pet for sale, equips an owned one.
    void Act(const std::string& pet);
    void Buy(const std::string& pet);
    void Equip(const std::string& pet);

    const std::vector<engine::Ref<PetCard>>& Cards() const { return cards_; }
    PetCard* CardOf(const std::string& pet) const;

    // Set in the layout.
    engine::Ref<engine::Button> backButton;
    engine::Ref<CoinCounter> balance;
    engine::Ref<engine::RectLayout> grid;  ///< the area of the cards: they fill it from its top, scaled down to fit
    engine::Ref<PetCard> cardTemplate;     ///< copied for each pet (inactive in the layout)
    engine::Ref<PetPortraitStudio> studio; ///< films the portraits
    int columns = 3;                       ///< columns at least (more where the screen is wide)
    engine::Vector2 cellSize{290, 450};    ///< canvas units of a card
    engine::Vector2 spacing{20, 20};       ///< canvas units between cards
    float maxCardScale = 1.5f;             ///< cards grow up to this where the screen has room to spare
    float countSeconds = 0.6f;             ///< seconds (unscaled) the balance takes to count down

private:
    void BuildCards();
    void Refresh();
    /// Arranges the cards in as many columns (from `columns` up) as keep them largest in the
    /// grid's area on this screen: scaled down when they must, up (to maxCardScale) where a
    /// tablet or a landscape screen leaves room.
    void FitCards();
    void LayOut(int cols);

    std::vector<engine::Ref<PetCard>> cards_;
    engine::Ref<engine::RectLayout> cardsRoot_; ///< holds the cards, scaled by FitCards
    engine::Vector2 fittedTo_{0, 0};            ///< the grid size the scale was made for
    bool backing_ = false;                      ///< the way back has been asked for
};
} // namespace Ravo
