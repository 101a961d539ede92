#include "game/ui/screen_registration.h"

#include "engine/assets/component_registry.h"
#include "game/ui/popup_animation.h"
#include "game/ui/scene_manager.h"
#include "game/ui/scene_shield.h"

using namespace Ravo;

void RegisterScreenComponents(engine::ComponentRegistry& reg)
{
    reg.Register<SceneManager>("SceneManager")
        .Field("loadingScreen", &SceneManager::loadingScreen)
        .Field("popupShield", &SceneManager::popupShield)
        .Field("loadingShield", &SceneManager::loadingShield)
        .Field("loadTimeout", &SceneManager::loadTimeout);
    reg.Register<SceneBase>("SceneBase").Field("aliveAfterClose", &SceneBase::aliveAfterClose);
    reg.Register<Scene>("Scene").Base<SceneBase>();
    reg.Register<Popup>("Popup").Base<SceneBase>().Field("animation", &Popup::animation);
    reg.Register<PopupAnimation>("PopupAnimation").Field("popup", &PopupAnimation::popup);
    reg.Register<PopupFlyingAnimation>("PopupFlyingAnimation")
        .Base<PopupAnimation>()
        .Field("target", &PopupFlyingAnimation::target)
        .Field("from", &PopupFlyingAnimation::from)
        .Field("to", &PopupFlyingAnimation::to);
    reg.Register<PopupPoppingAnimation>("PopupPoppingAnimation").Base<PopupAnimation>();
    reg.Register<SceneShield>("SceneShield").Field("image", &SceneShield::image);
    reg.Register<LoadingShield>("LoadingShield").Base<SceneShield>().Field("icon", &LoadingShield::icon);
}
