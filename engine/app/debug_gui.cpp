#include "engine/app/debug_gui.h"

#include <algorithm>
#include <imgui.h>
// The web page has no SDL window: there the GUI runs as it does headless, drawing nothing.
#ifndef __EMSCRIPTEN__
#include <SDL2/SDL.h>

#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#define LR_DEBUG_GUI_WINDOW 1
#endif

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine
{
DebugGui& DebugGui::Of(World& world) { return world.System<DebugGui>(); }

DebugGui::DebugGui(World&)
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini in the working folder
    io.LogFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h); // a frame can open headless too
    ImGui::StyleColorsDark();
    if (previous) ImGui::SetCurrentContext(previous);
}

DebugGui::~DebugGui()
{
    if (frameOpen_) --openFrames_;
    DetachWindow();
    ImGui::DestroyContext(context_);
}

#ifdef LR_DEBUG_GUI_WINDOW
bool DebugGui::AttachWindow(SDL_Window* window, void* glContext, GlRenderer& renderer, bool desktopGl)
{
    DetachWindow();
    ImGui::SetCurrentContext(context_);
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        Log::Error("[DebugGui] the SDL side of the debug GUI does not start; it is not shown");
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init(desktopGl ? "#version 330 core" : "#version 300 es")) {
        ImGui_ImplSDL2_Shutdown();
        Log::Error("[DebugGui] the GL side of the debug GUI does not start; it is not shown");
        return false;
    }
    renderer_ = &renderer;
    return true;
}

void DebugGui::DetachWindow()
{
    if (!renderer_) return;
    ImGui::SetCurrentContext(context_);
    if (frameOpen_) {
        ImGui::EndFrame();
        frameOpen_ = false;
        --openFrames_;
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    renderer_ = nullptr;
}

bool DebugGui::HandleEvent(const SDL_Event& e)
{
    if (!renderer_) return false;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false; // releases and window events reach the game too
    }
}
#else
bool DebugGui::AttachWindow(SDL_Window*, void*, GlRenderer&, bool) { return false; }
void DebugGui::DetachWindow() {}
bool DebugGui::HandleEvent(const SDL_Event&) { return false; }
#endif

void DebugGui::Render()
{
    if (frameOpen_) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
#ifdef LR_DEBUG_GUI_WINDOW
    if (renderer_) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    } else
#endif
    {
        io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    }
    io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1e-4f);
    ImGui::NewFrame();
    frameOpen_ = true;
    ++openFrames_;
}

void DebugGui::EndOfFrame()
{
    if (!frameOpen_) return;
    ImGui::SetCurrentContext(context_);
    frameOpen_ = false;
    --openFrames_;
    ImGui::Render();
#ifdef LR_DEBUG_GUI_WINDOW
    if (!renderer_) return;
    renderer_->BindScreenTarget();
    glViewport(0, 0, renderer_->ScreenWidth(), renderer_->ScreenHeight());
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#endif
}
} // namespace engine
