#include "game/ui/reward_registration.h"

#include "engine/assets/component_registry.h"
#include "game/ui/banner_spot.h"
#include "game/ui/coin_counter.h"
#include "game/ui/pet_card.h"
#include "game/ui/pet_portraits.h"
#include "game/ui/result_coins.h"
#include "game/ui/shop_screen.h"

using namespace Ravo;

void RegisterRewardComponents(engine::ComponentRegistry& reg)
{
    reg.Register<BannerSpot>("BannerSpot");
    reg.Register<CoinCounter>("CoinCounter")
        .LR_FIELD(CoinCounter, amountText)
        .LR_FIELD(CoinCounter, showBalanceOnEnable);
    reg.Register<ResultCoins>("ResultCoins")
        .LR_FIELD(ResultCoins, balance)
        .LR_FIELD(ResultCoins, earned)
        .LR_FIELD(ResultCoins, earnedText)
        .LR_FIELD(ResultCoins, multiplyButton)
        .LR_FIELD(ResultCoins, multiplyLabel)
        .LR_FIELD(ResultCoins, countDelay)
        .LR_FIELD(ResultCoins, countSeconds);
    reg.Register<PetCard>("PetCard")
        .LR_FIELD(PetCard, portrait)
        .LR_FIELD(PetCard, nameText)
        .LR_FIELD(PetCard, priceRow)
        .LR_FIELD(PetCard, priceText)
        .LR_FIELD(PetCard, tag)
        .LR_FIELD(PetCard, tagText)
        .LR_FIELD(PetCard, actionButton)
        .LR_FIELD(PetCard, actionFace)
        .LR_FIELD(PetCard, actionLabel)
        .LR_FIELD(PetCard, buyColor)
        .LR_FIELD(PetCard, equipColor)
        .LR_FIELD(PetCard, equippedColor)
        .LR_FIELD(PetCard, tooDearColor);
    reg.Register<PetPortraitStudio>("PetPortraitStudio")
        .LR_FIELD(PetPortraitStudio, size)
        .LR_FIELD(PetPortraitStudio, layer)
        .LR_FIELD(PetPortraitStudio, backdrop)
        .LR_FIELD(PetPortraitStudio, fieldOfView)
        .LR_FIELD(PetPortraitStudio, spinSpeed)
        .LR_FIELD(PetPortraitStudio, origin)
        .LR_FIELD(PetPortraitStudio, spacing);
    reg.Register<UIShop>("UIShop")
        .Base<Scene>()
        .LR_FIELD(UIShop, backButton)
        .LR_FIELD(UIShop, balance)
        .LR_FIELD(UIShop, grid)
        .LR_FIELD(UIShop, cardTemplate)
        .LR_FIELD(UIShop, studio)
        .LR_FIELD(UIShop, columns)
        .LR_FIELD(UIShop, cellSize)
        .LR_FIELD(UIShop, spacing)
        .LR_FIELD(UIShop, maxCardScale)
        .LR_FIELD(UIShop, countSeconds);
}
