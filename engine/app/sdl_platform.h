#pragma once
// The windowed platform: an SDL2 window (portrait 540 x 960 by default, resizable, F11 toggles
// fullscreen) with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES is missing), vsync,
// the GL renderer and the UI painter installed in the world, and SDL input fed into the
// world's input system, the phone bridge rumbling controllers and opening addresses through
// SDL. Runs frames like the headless platform; with a screenshot path it
// steps fixed frames as fast as it can and saves the last one as PNG.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/frame_times.h"
#include "engine/app/platform.h"
#include "engine/app/render_scale.h"

struct SDL_Window;

namespace engine
{
class GlRenderer;
class Texture2D;
class SdlInput;

struct WindowOptions
{
    int width = 540; ///< window size in screen coordinates
    int height = 960;
    std::string title = "Leap Riders";
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;        ///< no visible window (tests); drawing works the same
    bool desktopGl = false;     ///< skip ES and take the desktop GL 3.3 core fallback (tests of it)
    std::string screenshotPath; ///< save the last frame here as PNG, stepping fixed frames
    /// Keep each frame off-screen so that a capture can read it at any time (tests, tools);
    /// false draws straight into the window, a copy of the whole frame less.
    bool keepFrames = true;
    /// Share of the screen the 3D views draw at (0.25..1); 0: chosen by the frame times while
    /// frames are paced in real time (full size otherwise).
    float renderScale = 0;
};

class SdlPlatform : public Platform
{
public:
    explicit SdlPlatform(WindowOptions options = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    const char* Name() const override { return "sdl"; }
    /// Opens the window, the GL context and the renderer; false (logged) when no window can be had.
    bool Open();
    bool IsOpen() const { return renderer_ != nullptr; }
    RunResult Run(World& world, const RunOptions& options) override;

    GlRenderer* Renderer() const { return renderer_.get(); }
    SdlInput* Input() const { return input_.get(); }
    const FrameTimes& Times() const { return times_; }
    /// Saves what is on screen now as PNG; false (logged) when it cannot.
    bool SaveScreenshot(const std::string& path) const;
    /// One log line of what the last frame drew (draw calls, cameras, mesh instances).
    void LogLastFrame() const;
    void ToggleFullscreen();

    // The pieces of Run, for tools and benchmarks that drive frames themselves.
    /// Makes the world draw through this window (renderer, UI painter, screen size).
    void Attach(World& world);
    /// Back to the null renderer (the window can close before the world).
    void Detach(World& world);
    /// Hands SDL's pending events to the world's input (and handles quit, resize, F11, and the
    /// window's focus and the app's background as the world's focus).
    void PumpEvents(World& world);
    /// Shows the frame drawn (waits for vsync when it is on).
    void Swap();

    /// SDL's per-user data folder of the game, ending in '/'; empty when SDL has none.
    static std::string PrefPath();

private:
    void UpdateSize(World* world);
    /// The world has the player while the window has input focus, is shown and the app is in front.
    void UpdateFocus(World& world);
    static bool SaveShot(const Texture2D& shot, const std::string& path);

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::shared_ptr<GlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    FrameTimes times_;
    RenderScale scale_;
    bool sdlStarted_ = false;
    bool inputFocus_ = true, shown_ = true, foreground_ = true;
    bool offscreen_ = false; ///< SDL's off-screen video driver: no display behind the window
};
} // namespace engine
