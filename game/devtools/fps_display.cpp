#include "game/devtools/fps_display.h"

#include "engine/app/debug_gui.h"
#include "engine/core/time.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/frame_time_label.h"

void FPSDisplay::Awake()
{
    if (!devtools::kDeveloperBuild) {
        SetEnabled(false);
        return;
    }
    engine::DebugGui::Of(world());
}

void FPSDisplay::Update() { deltaTime = devtools::SmoothFrameTime(deltaTime, engine::Time::UnscaledDeltaTime()); }

void FPSDisplay::OnGUI() { devtools::DrawFrameTimeLabel(deltaTime); }
