#include "game/services/service_registration.h"

#include "engine/assets/component_registry.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/services/attribution.h"
#include "game/services/config.h"
#include "game/services/game_manager.h"

void RegisterServiceComponents(engine::ComponentRegistry& registry)
{
    registry.Register<GameManager>("GameManager");
    registry.Register<Config>("Config");
    registry.Register<Attribution>("Attribution");
    registry.Register<Ravo::Ads>("Ads").LR_FIELD(Ravo::Ads, interstitialLoadDelayTime);
    registry.Register<Analytics>("Analytics");
}
