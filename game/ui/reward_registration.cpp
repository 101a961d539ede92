#include "game/ui/reward_registration.h"

#include "engine/assets/component_registry.h"
#include "game/ui/coin_counter.h"
#include "game/ui/result_coins.h"

using namespace Ravo;

void RegisterRewardComponents(engine::ComponentRegistry& reg)
{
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
}
