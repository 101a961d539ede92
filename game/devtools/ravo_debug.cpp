#include "game/devtools/ravo_debug.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <imgui.h>

#include "engine/app/debug_gui.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "game/data/profile.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/frame_time_label.h"
#include "game/devtools/gui_layout.h"
#include "game/ui/scene_manager.h"

namespace Ravo
{
std::vector<RavoDebug::AreaDebug> RavoDebug::DefaultPassword()
{
    return {AreaDebug::TopLeft, AreaDebug::TopRight, AreaDebug::BottomRight, AreaDebug::BottomLeft, AreaDebug::TopLeft};
}

RavoDebug::AreaDebug RavoDebug::GetArea(engine::Vector2 position)
{
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const bool top = position.y > height / 2;
    if (position.x < width / 2) return top ? AreaDebug::TopLeft : AreaDebug::BottomLeft;
    return top ? AreaDebug::TopRight : AreaDebug::BottomRight;
}

void RavoDebug::Restart(int i)
{
    Profile* profile = Profile::Instance();
    if (profile && profile->HasData()) profile->SetLevel(profile->Level() + i);
    if (SceneManager* sm = SceneManager::Instance()) {
        sm->ReloadScene(SceneID::Gameplay);
        sm->CloseScene(SceneID::Result);
    }
}

void RavoDebug::PlayLevel(int i)
{
    Profile* profile = Profile::Instance();
    if (profile && profile->HasData()) profile->SetLevel(i);
    if (SceneManager* sm = SceneManager::Instance()) sm->ReloadScene(SceneID::Gameplay);
}

void RavoDebug::Awake()
{
    if (!devtools::kDeveloperBuild) {
        SetEnabled(false);
        return;
    }
    engine::DebugGui::Of(world());
}

void RavoDebug::Start()
{
    if (autoOpen) opened = true;
}

void RavoDebug::Update()
{
    if (engine::Input::GetMouseButtonDown(0) && !password.empty()) {
        area = GetArea(engine::Input::MousePosition());
        if (currentIndex < 0 || currentIndex >= static_cast<int>(password.size())) currentIndex = 0; // edited live
        if (area == password[static_cast<std::size_t>(currentIndex)]) {
            if (++currentIndex >= static_cast<int>(password.size())) {
                currentIndex = 0;
                opened = true;
            }
        } else {
            currentIndex = 0;
        }
    }
    deltaTime = devtools::SmoothFrameTime(deltaTime, engine::Time::UnscaledDeltaTime());
}

void RavoDebug::OnGUI()
{
    if (!opened || !engine::DebugGui::Active()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    devtools::DrawFrameTimeLabel(deltaTime);
    DrawButtons(screen.x, screen.y);
    if (levelListVisible) DrawLevelList(screen.x, screen.y);
}

void RavoDebug::DrawButtons(float width, float height)
{
    const ImVec2 button(width / 6, width / 12);
    if (devtools::BeginFixedWindow("##RavoDebugButtons", ImVec2(0, height - width / 10), ImVec2(4 * button.x, button.y),
                                   true)) {
        devtools::SetWindowFontSize(std::floor(width / 30));
        struct Choice
        {
            const char* label;
            int step;
        };
        static constexpr Choice kChoices[] = {{"Prev", -1}, {"Restart", 0}, {"Next", 1}};
        for (int i = 0; i < 3; ++i) {
            ImGui::SetCursorPos(ImVec2(static_cast<float>(i) * button.x, 0));
            if (ImGui::Button(kChoices[i].label, button)) Restart(kChoices[i].step);
        }
        // The fourth button shows and hides the level list.
        ImGui::SetCursorPos(ImVec2(3 * button.x, 0));
        if (ImGui::Button("Levels", button)) levelListVisible = !levelListVisible;
    }
    ImGui::End();
}

void RavoDebug::DrawLevelList(float width, float height)
{
    ImGui::SetNextWindowPos(ImVec2(0.1f * width, 0.1f * height));
    ImGui::SetNextWindowSize(ImVec2(0.8f * width, 0.8f * height));
    // Its close box hides it again, as does the choice of a level.
    if (ImGui::Begin("Level List", &levelListVisible, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        levelListWindowRect = {pos.x, pos.y, size.x, size.y};
        if (ImGui::BeginChild("##Levels", ImVec2(0, 0), false)) {
            for (int level = 1; level <= kListedLevels; ++level) {
                const std::string label = fmt::format("Level {}", level);
                if (ImGui::Button(label.c_str(), ImVec2(-1, 0))) {
                    PlayLevel(level);
                    levelListVisible = false;
                }
            }
            scrollPosition = {ImGui::GetScrollX(), ImGui::GetScrollY()};
        }
        ImGui::EndChild();
    }
    ImGui::End();
}
} // namespace Ravo
