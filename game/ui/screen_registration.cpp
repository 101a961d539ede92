#include "game/ui/screen_registration.h"

#include "engine/anim/animated_properties.h"
#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "game/ui/popup_animation.h"
#include "game/ui/scene_manager.h"
#include "game/ui/scene_shield.h"
#include "game/ui/screens.h"
#include "game/ui/shape_placement.h"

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
        .LR_FIELD(SceneManager, loadingScreen)
        .LR_FIELD(SceneManager, popupShield)
        .LR_FIELD(SceneManager, loadingShield)
        .LR_FIELD(SceneManager, loadTimeout);
    reg.Register<SceneBase>("SceneBase").LR_FIELD(SceneBase, aliveAfterClose);
    reg.Register<Scene>("Scene").Base<SceneBase>();
    reg.Register<Popup>("Popup").Base<SceneBase>().LR_FIELD(Popup, animation);
    reg.Register<PopupAnimation>("PopupAnimation").LR_FIELD(PopupAnimation, popup);
    reg.Register<PopupFlyingAnimation>("PopupFlyingAnimation")
        .Base<PopupAnimation>()
        .LR_FIELD(PopupFlyingAnimation, target)
        .LR_FIELD(PopupFlyingAnimation, from)
        .LR_FIELD(PopupFlyingAnimation, to);
    reg.Register<PopupPoppingAnimation>("PopupPoppingAnimation").Base<PopupAnimation>();
    reg.Register<SceneShield>("SceneShield").LR_FIELD(SceneShield, image);
    reg.Register<LoadingShield>("LoadingShield").Base<SceneShield>().LR_FIELD(LoadingShield, icon);
    reg.Register<CustomToggle>("CustomToggle").LR_FIELD(CustomToggle, on).LR_FIELD(CustomToggle, off);
    reg.Register<UIHome>("UIHome")
        .Base<Scene>()
        .LR_FIELD(UIHome, canvasGroup)
        .LR_FIELD(UIHome, levelText)
        .LR_FIELD(UIHome, rateButton)
        .LR_FIELD(UIHome, settingsButton)
        .LR_FIELD(UIHome, shopButton);
    reg.Register<UIResult>("UIResult")
        .Base<Scene>()
        .LR_FIELD(UIResult, nextButton)
        .LR_FIELD(UIResult, placeText)
        .LR_FIELD(UIResult, headlineText)
        .LR_FIELD(UIResult, placeRim)
        .LR_FIELD(UIResult, placeFace)
        .LR_FIELD(UIResult, podiumSpace);
    reg.Register<ShapePlacement>("ShapePlacement")
        .LR_FIELD(ShapePlacement, wideAnchorMin)
        .LR_FIELD(ShapePlacement, wideAnchorMax)
        .LR_FIELD(ShapePlacement, widePosition)
        .LR_FIELD(ShapePlacement, wideResize)
        .LR_FIELD(ShapePlacement, wideSizeDelta);
    reg.Register<UIGameplay>("UIGameplay").Base<Scene>();
    reg.Register<UISettings>("UISettings")
        .Base<Popup>()
        .LR_FIELD(UISettings, sfxToggle)
        .LR_FIELD(UISettings, vibrateToggle)
        .LR_FIELD(UISettings, noAdsButton)
        .LR_FIELD(UISettings, fbButton)
        .LR_FIELD(UISettings, sfxButton)
        .LR_FIELD(UISettings, vibrateButton)
        .LR_FIELD(UISettings, closeButton);
    reg.Register<UIRate>("UIRate")
        .Base<Popup>()
        .LR_FIELD(UIRate, thankButton)
        .LR_FIELD(UIRate, buttons)
        .LR_FIELD(UIRate, starButtons)
        .LR_FIELD(UIRate, closeButton);
    reg.Register<UIExit>("UIExit").Base<Popup>().LR_FIELD(UIExit, backButton).LR_FIELD(UIExit, exitButton);
}
