#include "game/devtools/devtools_registration.h"

#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/devtools/auto_screenshot.h"
#include "game/devtools/component_tuner.h"
#include "game/devtools/fps.h"
#include "game/devtools/fps_display.h"
#include "game/devtools/level_select.h"
#include "game/devtools/ravo_debug.h"
#include "game/devtools/screenshoot.h"
#include "game/devtools/ui_slider.h"
#include "game/devtools/ui_tuning.h"

void RegisterDevtoolsComponents(engine::ComponentRegistry& reg)
{
    using Area = Ravo::RavoDebug::AreaDebug;
    reg.RegisterEnum<Area>("AreaDebug", {{"TopLeft", Area::TopLeft},
                                         {"BottomLeft", Area::BottomLeft},
                                         {"TopRight", Area::TopRight},
                                         {"BottomRight", Area::BottomRight}});
    reg.Register<Ravo::RavoDebug>("RavoDebug")
        .Field("autoOpen", &Ravo::RavoDebug::autoOpen)
        .Field("password", &Ravo::RavoDebug::password)
        .Field("levelListVisible", &Ravo::RavoDebug::levelListVisible)
        .Field("opened", &Ravo::RavoDebug::opened);
    reg.Register<FPS>("FPS").Field("fpsText", &FPS::fpsText);
    reg.Register<FPSDisplay>("FPSDisplay");
    reg.Register<LevelSelect>("LevelSelect").Field("dropdown", &LevelSelect::dropdown);
    reg.Register<AutoScreenshot>("AutoScreenshot").Field("framesToWait", &AutoScreenshot::framesToWait);
    reg.Register<Screenshoot>("Screenshoot").Field("cam", &Screenshoot::cam);
    reg.Register<UISlider>("UISlider")
        .Field("txtName", &UISlider::txtName)
        .Field("txtNumb", &UISlider::txtNumb)
        .Field("slider", &UISlider::slider)
        .Field("minValue", &UISlider::minValue)
        .Field("maxValue", &UISlider::maxValue);
    reg.Register<UITuning>("UITuning")
        .Field("toggleHide", &UITuning::toggleHide)
        .Field("btnSave", &UITuning::btnSave)
        .Field("btnLoad", &UITuning::btnLoad)
        .Field("TunningPanel", &UITuning::TunningPanel)
        .Field("prefab", &UITuning::prefab)
        .Field("content", &UITuning::content);
    reg.Register<ComponentTuner>("ComponentTuner")
        .Field("visible", &ComponentTuner::visible)
        .Field("toggleKey", &ComponentTuner::toggleKey);
}
