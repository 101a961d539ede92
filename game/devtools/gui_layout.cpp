#include "game/devtools/gui_layout.h"

namespace devtools
{
bool BeginFixedWindow(const char* id, ImVec2 pos, ImVec2 size, bool takesInput)
{
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                             ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    if (!takesInput) flags |= ImGuiWindowFlags_NoInputs;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    const bool open = ImGui::Begin(id, nullptr, flags);
    ImGui::PopStyleVar(3);
    return open;
}

void SetWindowFontSize(float pixels)
{
    const ImFont* font = ImGui::GetFont();
    const float native = font && font->FontSize > 0 ? font->FontSize : 13.f;
    ImGui::SetWindowFontScale(pixels > 0 ? pixels / native : 1.f);
}
} // namespace devtools
