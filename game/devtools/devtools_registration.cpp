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
        .LR_FIELD(Ravo::RavoDebug, autoOpen)
        .LR_FIELD(Ravo::RavoDebug, password)
        .LR_FIELD(Ravo::RavoDebug, levelListVisible)
        .LR_FIELD(Ravo::RavoDebug, opened);
    reg.Register<FPS>("FPS").LR_FIELD(FPS, fpsText);
    reg.Register<FPSDisplay>("FPSDisplay");
    reg.Register<LevelSelect>("LevelSelect").LR_FIELD(LevelSelect, dropdown);
    reg.Register<AutoScreenshot>("AutoScreenshot").LR_FIELD(AutoScreenshot, framesToWait);
    reg.Register<Screenshoot>("Screenshoot").LR_FIELD(Screenshoot, cam);
    reg.Register<UISlider>("UISlider")
        .LR_FIELD(UISlider, txtName)
        .LR_FIELD(UISlider, txtNumb)
        .LR_FIELD(UISlider, slider)
        .LR_FIELD(UISlider, minValue)
        .LR_FIELD(UISlider, maxValue);
    reg.Register<UITuning>("UITuning")
        .LR_FIELD(UITuning, toggleHide)
        .LR_FIELD(UITuning, btnSave)
        .LR_FIELD(UITuning, btnLoad)
        .LR_FIELD(UITuning, TunningPanel)
        .LR_FIELD(UITuning, prefab)
        .LR_FIELD(UITuning, content);
    reg.Register<ComponentTuner>("ComponentTuner")
        .LR_FIELD(ComponentTuner, visible)
        .LR_FIELD(ComponentTuner, toggleKey);
}
