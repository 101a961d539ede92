#include "game/ui/screen_registration.h"

#include "engine/anim/animated_properties.h"
#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "game/ui/popup_animation.h"
#include "game/ui/scene_manager.h"
#include "game/ui/scene_shield.h"
#include "game/ui/screens.h"

using namespace Ravo;

void RegisterScreenComponents(engine::ComponentRegistry& reg)
{
    // Clips of the screens' parts ("FadeIn", "FadeOut") drive a UI group's opacity.
    if (!engine::AnimatedProperties::Find("alpha"))
        engine::AnimatedProperties::Register(
            "alpha",
            {[](engine::SceneObject& o) -> engine::Component* { return o.GetComponent<engine::CanvasGroup>(); },
             [](engine::Component& c, float v) { static_cast<engine::CanvasGroup&>(c).alpha = v; }});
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
    reg.Register<CustomToggle>("CustomToggle").Field("on", &CustomToggle::on).Field("off", &CustomToggle::off);
    reg.Register<UIHome>("UIHome")
        .Base<Scene>()
        .Field("canvasGroup", &UIHome::canvasGroup)
        .Field("levelText", &UIHome::levelText)
        .Field("rateButton", &UIHome::rateButton)
        .Field("settingsButton", &UIHome::settingsButton)
        .Field("shopButton", &UIHome::shopButton);
    reg.Register<UIResult>("UIResult")
        .Base<Scene>()
        .Field("nextButton", &UIResult::nextButton)
        .Field("placeText", &UIResult::placeText)
        .Field("headlineText", &UIResult::headlineText)
        .Field("placeRim", &UIResult::placeRim)
        .Field("placeFace", &UIResult::placeFace);
    reg.Register<UIGameplay>("UIGameplay").Base<Scene>();
    reg.Register<UISettings>("UISettings")
        .Base<Popup>()
        .Field("sfxToggle", &UISettings::sfxToggle)
        .Field("vibrateToggle", &UISettings::vibrateToggle)
        .Field("noAdsButton", &UISettings::noAdsButton)
        .Field("fbButton", &UISettings::fbButton)
        .Field("sfxButton", &UISettings::sfxButton)
        .Field("vibrateButton", &UISettings::vibrateButton)
        .Field("closeButton", &UISettings::closeButton);
    reg.Register<UIRate>("UIRate")
        .Base<Popup>()
        .Field("thankButton", &UIRate::thankButton)
        .Field("buttons", &UIRate::buttons)
        .Field("starButtons", &UIRate::starButtons)
        .Field("closeButton", &UIRate::closeButton);
    reg.Register<UIExit>("UIExit").Base<Popup>().Field("backButton", &UIExit::backButton).Field("exitButton", &UIExit::exitButton);
}
