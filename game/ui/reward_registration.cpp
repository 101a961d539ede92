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
        .Field("amountText", &CoinCounter::amountText)
        .Field("showBalanceOnEnable", &CoinCounter::showBalanceOnEnable);
    reg.Register<ResultCoins>("ResultCoins")
        .Field("balance", &ResultCoins::balance)
        .Field("earned", &ResultCoins::earned)
        .Field("earnedText", &ResultCoins::earnedText)
        .Field("multiplyButton", &ResultCoins::multiplyButton)
        .Field("multiplyLabel", &ResultCoins::multiplyLabel)
        .Field("countDelay", &ResultCoins::countDelay)
        .Field("countSeconds", &ResultCoins::countSeconds);
    reg.Register<PetCard>("PetCard")
        .Field("portrait", &PetCard::portrait)
        .Field("nameText", &PetCard::nameText)
        .Field("priceRow", &PetCard::priceRow)
        .Field("priceText", &PetCard::priceText)
        .Field("tag", &PetCard::tag)
        .Field("tagText", &PetCard::tagText)
        .Field("actionButton", &PetCard::actionButton)
        .Field("actionFace", &PetCard::actionFace)
        .Field("actionLabel", &PetCard::actionLabel)
        .Field("buyColor", &PetCard::buyColor)
        .Field("equipColor", &PetCard::equipColor)
        .Field("equippedColor", &PetCard::equippedColor)
        .Field("tooDearColor", &PetCard::tooDearColor);
    reg.Register<PetPortraitStudio>("PetPortraitStudio")
        .Field("size", &PetPortraitStudio::size)
        .Field("layer", &PetPortraitStudio::layer)
        .Field("backdrop", &PetPortraitStudio::backdrop)
        .Field("fieldOfView", &PetPortraitStudio::fieldOfView)
        .Field("spinSpeed", &PetPortraitStudio::spinSpeed)
        .Field("origin", &PetPortraitStudio::origin)
        .Field("spacing", &PetPortraitStudio::spacing);
    reg.Register<UIShop>("UIShop")
        .Base<Scene>()
        .Field("backButton", &UIShop::backButton)
        .Field("balance", &UIShop::balance)
        .Field("grid", &UIShop::grid)
        .Field("cardTemplate", &UIShop::cardTemplate)
        .Field("studio", &UIShop::studio)
        .Field("columns", &UIShop::columns)
        .Field("cellSize", &UIShop::cellSize)
        .Field("spacing", &UIShop::spacing)
        .Field("countSeconds", &UIShop::countSeconds);
}
