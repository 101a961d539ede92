#include "game/devtools/frame_time_label.h"

#include <spdlog/fmt/fmt.h>

#include <imgui.h>

#include "engine/app/debug_gui.h"
#include "game/devtools/gui_layout.h"

namespace devtools
{
float SmoothFrameTime(float deltaTime, float frameSeconds) { return deltaTime + (frameSeconds - deltaTime) * 0.1f; }

std::string FormatFrameTime(float deltaTime)
{
    const float fps = deltaTime > 0 ? 1.f / deltaTime : 0.f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.f, fps);
}

void DrawFrameTimeLabel(float deltaTime)
{
    if (!engine::DebugGui::Active()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float height = screen.y / 50.f;
    if (BeginFixedWindow("##FrameTime", ImVec2(0, 0), ImVec2(screen.x, height), false)) {
        SetWindowFontSize(height);
        ImGui::TextColored(ImVec4(0, 0, 0.5f, 1), "%s", FormatFrameTime(deltaTime).c_str());
    }
    ImGui::End();
}
} // namespace devtools
