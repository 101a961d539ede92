#pragma once
// The immediate-mode debug GUI (Dear ImGui). Components draw it from OnGUI with plain ImGui
// calls while a GUI frame is open; headless the calls run the same and nothing is drawn:
//
//   void OnGUI() override
//   {
//       if (!engine::DebugGui::Active()) return;
//       ImGui::Begin("Tuning");
//       ImGui::SliderFloat("speed", &speed, 10, 50);
//       ImGui::End();
//   }
//
// The frame opens in the render hook (after the 3D views and the UI) and is drawn at the end
// of the frame, over everything. In a window it takes the mouse and keys it wants (a slider
// being dragged) before the game sees them.
#include "engine/core/world_system.h"

union SDL_Event;
struct SDL_Window;
struct ImGuiContext;

namespace engine
{
class World;
class GlRenderer;

class DebugGui : public WorldSystem
{
public:
    explicit DebugGui(World& world);
    ~DebugGui() override;

    /// The world's debug GUI, made on first use.
    static DebugGui& Of(World& world);
    /// A GUI frame is open on this thread: ImGui calls may be made now (during OnGUI).
    static bool Active() { return openFrames_ > 0; }

    /// After the UI painter (order 200).
    int Order() const override { return 300; }
    void Render() override;
    void EndOfFrame() override;

    /// Draws into this window from now on (GL context current); false (logged) when the backends refuse.
    bool AttachWindow(SDL_Window* window, void* glContext, GlRenderer& renderer, bool desktopGl);
    void DetachWindow();
    bool WindowAttached() const { return renderer_ != nullptr; }
    /// Hands an SDL event to the GUI; true when the GUI wants it for itself.
    bool HandleEvent(const SDL_Event& e);
    ImGuiContext* Context() const { return context_; }

private:
    ImGuiContext* context_ = nullptr;
    GlRenderer* renderer_ = nullptr;
    bool frameOpen_ = false;
    static inline int openFrames_ = 0;
};
} // namespace engine
