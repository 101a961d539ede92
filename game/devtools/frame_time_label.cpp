#include "game/devtools/frame_time_label.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <imgui.h>

#include "engine/app/debug_gui.h"
#include "game/devtools/gui_layout.h"

namespace devtools
{
float SmoothFrameTime(float deltaTime, float frameSeconds) { return deltaTime + (frameSeconds - deltaTime) * 0.1f; }

namespace
{
/// Writes the label into out (always terminated); its length.
std::size_t FormatInto(float deltaTime, char* out, std::size_t size)
{
    const float fps = deltaTime > 0 ? 1.f / deltaTime : 0.f;
    const auto r = fmt::format_to_n(out, size - 1, "{:.1f} ms ({:.0f} fps)", deltaTime * 1000.f, fps);
    const std::size_t n = std::min(r.size, size - 1);
    out[n] = '\0';
    return n;
}
} // namespace

std::string FormatFrameTime(float deltaTime)
{
    char text[64];
    return std::string(text, FormatInto(deltaTime, text, sizeof text));
}

void DrawFrameTimeLabel(float deltaTime)
{
    if (!engine::DebugGui::Active()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float height = screen.y / 50.f;
    if (BeginFixedWindow("##FrameTime", ImVec2(0, 0), ImVec2(screen.x, height), false)) {
        SetWindowFontSize(height);
        char text[64]; // every frame: no allocation
        FormatInto(deltaTime, text, sizeof text);
        ImGui::TextColored(ImVec4(0, 0, 0.5f, 1), "%s", text);
    }
    ImGui::End();
}
} // namespace devtools
