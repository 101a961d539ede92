#pragma once
// Small layout helpers for the developer tools' debug GUI, in screen pixels with y from the
// top (the debug GUI's own frame). Call only while a GUI frame is open.
#include <imgui.h>

namespace devtools
{
/// A window without title, frame or background, fixed at pos with this size; pair with
/// ImGui::End() whatever it returns.
bool BeginFixedWindow(const char* id, ImVec2 pos, ImVec2 size, bool takesInput);
/// Text of the current window drawn at this height in pixels.
void SetWindowFontSize(float pixels);
} // namespace devtools
