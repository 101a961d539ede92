#include "engine/app/sdl_platform.h"

#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <string_view>

#include "engine/app/debug_gui.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/sdl_device_backend.h"
#include "engine/app/sdl_input.h"
#include "engine/app/ui_painter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input_system.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"

// Memory the GL driver, the X libraries and D-Bus keep for themselves until the process ends,
// told apart from ours for the leak checker of sanitizer builds (it asks for this by name).
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n"
           "leak:libglapi.so\nleak:libdrm\nleak:libX11.so\nleak:libxcb\nleak:libdbus\n";
}

namespace engine
{
namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// Seconds of CPU time the calling thread has used; 0 where the system cannot tell.
double ThreadCpuSeconds()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
    return 0;
}

/// CPU seconds of the whole process so far, every thread (the GL driver's own among them).
double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

void AskForContext(bool es, int depthBits)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Kept frames are drawn into the renderer's own target: then the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}
} // namespace

SdlPlatform::SdlPlatform(WindowOptions options) : options_(std::move(options)) {}

SdlPlatform::~SdlPlatform()
{
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    input_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPlatform::Open()
{
    if (renderer_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Errorf("[Window] no video: {}", SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warningf("[Window] game controllers are not available: {}", SDL_GetError());

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    GlDialect dialect = GlDialect::Es3;
    for (bool es : {true, false}) {
        if (es && options_.desktopGl) continue;
        AskForContext(es, options_.keepFrames ? 0 : 24);
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(options_.width, 64), std::max(options_.height, 64), flags);
        if (!window_) {
            Log::Errorf("[Window] cannot open a window: {}", SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            dialect = es ? GlDialect::Es3 : GlDialect::Core33;
            break;
        }
        Log::Warningf("[Window] no OpenGL {} context: {}", es ? "ES 3.0" : "3.3 core", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_) {
        Log::Error("[Window] no OpenGL ES 3.0 or OpenGL 3.3 context can be made; no window");
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The video side and the GL driver stay loaded until the process ends: unloading the driver
    // and loading it again for the next window gains nothing, and what the driver keeps for
    // itself would turn into unreachable memory that a leak checker reports as ours.
    static const bool driverKept = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverKept;
    const bool vsync = options_.vsync && options_.screenshotPath.empty();
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync)
        Log::Warningf("[Window] no vsync ({}); frames are paced by the clock", SDL_GetError());
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Infof("[Window] {} on {}", version ? version : "?", device ? device : "?");

    renderer_ = std::make_shared<GlRenderer>(dialect);
    if (!renderer_->Init()) {
        Log::Error("[Window] the renderer cannot start on this GL; no window");
        renderer_.reset();
        return false;
    }
    renderer_->SetKeepFrames(options_.keepFrames);
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::string_view(driver) == "offscreen";
    input_ = std::make_unique<SdlInput>();
    UpdateSize(nullptr);
    return true;
}

void SdlPlatform::UpdateSize(World* world)
{
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    input_->SetWindowMetrics(ww, wh, dw, dh);
    renderer_->SetScreenSize(dw, dh);
    if (world) InputSystem::Of(*world).SetScreenSize(dw, dh);
}

void SdlPlatform::Attach(World& world)
{
    RenderSystem::SetDefaultBackend(renderer_);
    RenderSystem::Of(world).SetBackend(renderer_);
    UiPainter::Of(world).SetCanvas(&renderer_->Canvas());
    Device::SetBackend(std::make_shared<SdlDeviceBackend>(*input_));
#ifdef LR_DEVELOPER_BUILD
    DebugGui::Of(world); // always at hand in a developer build
#endif
    if (auto* gui = world.FindSystem<DebugGui>(); gui && !gui->WindowAttached())
        gui->AttachWindow(window_, context_, *renderer_, renderer_->Dialect() == GlDialect::Core33);
    UpdateSize(&world);
}

void SdlPlatform::Detach(World& world)
{
    RenderSystem::SetDefaultBackend(nullptr);
    if (auto* rs = world.FindSystem<RenderSystem>(); rs && &rs->Backend() == renderer_.get()) rs->SetBackend(nullptr);
    if (auto* painter = world.FindSystem<UiPainter>()) painter->SetCanvas(nullptr);
    if (auto* gui = world.FindSystem<DebugGui>()) gui->DetachWindow();
    if (std::string_view(Device::Backend().Name()) == "sdl") Device::SetBackend(nullptr);
}

void SdlPlatform::ToggleFullscreen()
{
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warningf("[Window] fullscreen cannot be toggled: {}", SDL_GetError());
}

void SdlPlatform::UpdateFocus(World& world) { world.SetFocus(inputFocus_ && shown_ && foreground_); }

void SdlPlatform::PumpEvents(World& world)
{
    InputSystem& input = InputSystem::Of(world);
    DebugGui* gui = world.FindSystem<DebugGui>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (gui && gui->HandleEvent(e)) continue; // the debug GUI is using it
        switch (e.type) {
        case SDL_QUIT: world.RequestQuit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: UpdateSize(&world); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: inputFocus_ = false; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: inputFocus_ = true; break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: shown_ = false; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: shown_ = true; break;
            default: break;
            }
            UpdateFocus(world);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            foreground_ = false;
            UpdateFocus(world);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            foreground_ = true;
            UpdateFocus(world);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
            input_->Handle(e, input);
            break;
        default: input_->Handle(e, input); break;
        }
    }
}

RunResult SdlPlatform::Run(World& world, const RunOptions& options)
{
    RunResult result;
    if (!renderer_ && !Open()) {
        result.failed = true;
        return result;
    }
    SDL_GL_MakeCurrent(window_, context_);
    Attach(world);
    float frameTime = options.frameTime;
    if (!(frameTime > 0) || !std::isfinite(frameTime)) frameTime = 1.f / 60.f;
    // A screenshot run steps fixed frames as fast as it can: the picture is the same every time.
    const bool fixed = !options_.screenshotPath.empty() || !options.realTime;
    FramePacer pacer(frameTime);
    times_ = FrameTimes{};
    const Clock::time_point wallStart = Clock::now();
    const double processCpuStart = ProcessCpuSeconds();
    Clock::time_point previousStart{};
    std::unique_ptr<Texture2D> lastShot;
    while (options.maxFrames < 0 || result.frames < options.maxFrames) {
        if (world.QuitRequested()) break;
        PumpEvents(world);
        if (world.QuitRequested()) break;
        const float dt = fixed ? frameTime : pacer.BeginFrame();
        const Clock::time_point start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        const double interval = result.frames > 0 ? Seconds(start - previousStart) : 0;
        previousStart = start;
        if (options_.renderScale > 0)
            renderer_->SetSceneScale(options_.renderScale);
        else if (!fixed)
            renderer_->SetSceneScale(scale_.Update(interval, pacer.FramePeriod()));
        try {
            if (options.beforeFrame) options.beforeFrame(world, result.frames);
            world.Step(dt);
            renderer_->Present();
        } catch (const std::exception& ex) {
            Log::Errorf("frame {}: uncaught error: {}; stopping the frame loop", result.frames, ex.what());
            result.failed = true;
        } catch (...) {
            Log::Errorf("frame {}: uncaught error of unknown type; stopping the frame loop", result.frames);
            result.failed = true;
        }
        if (result.failed) break;
        times_.Add(Seconds(Clock::now() - start), ThreadCpuSeconds() - cpuStart, interval);
        ++result.frames;
        // Frames drawn straight into the window last only until the swap: the last one is read now.
        const bool last = world.QuitRequested() || result.frames == options.maxFrames;
        if (last && !options_.screenshotPath.empty() && !renderer_->KeepsFrames()) {
            lastShot = std::make_unique<Texture2D>(renderer_->ScreenWidth(), renderer_->ScreenHeight());
            if (!renderer_->ReadScreenPixels(*lastShot)) lastShot.reset();
        }
        Swap();
        if (!fixed) pacer.EndFrame();
    }
    times_.SetWallSeconds(Seconds(Clock::now() - wallStart));
    times_.SetProcessCpuSeconds(ProcessCpuSeconds() - processCpuStart);
    if (!options_.screenshotPath.empty() && result.frames > 0 &&
        !(lastShot ? SaveShot(*lastShot, options_.screenshotPath) : SaveScreenshot(options_.screenshotPath)))
        result.failed = true;
    result.quitRequested = world.QuitRequested();
    Detach(world);
    Log::Infof("[Window] {}x{}: {} frames: {:.2f} ms wall time of work per frame (max {:.2f}), {:.2f} ms main-thread "
               "CPU time per frame, {:.1f} frames per second, frame interval median {:.2f} ms, p99 {:.2f} ms; the "
               "whole process {:.1f} ms CPU per frame; 3D views at {:.0f} % of the size",
               renderer_->ScreenWidth(), renderer_->ScreenHeight(), times_.Frames(), times_.MeanWorkMs(),
               times_.MaxWorkMs(), times_.MeanCpuMs(), times_.Fps(), times_.IntervalPercentileMs(0.5),
               times_.IntervalPercentileMs(0.99), times_.ProcessCpuMsPerFrame(), renderer_->SceneScale() * 100);
    return result;
}

void SdlPlatform::Swap()
{
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    // An off-screen window's swap shows nothing and waits for nothing: finishing the frame here
    // keeps frames from piling up in the driver, as a real window's swap does, so the frame
    // times measured are those a player would see.
    if (offscreen_) glFinish();
}

bool SdlPlatform::SaveScreenshot(const std::string& path) const
{
    if (!renderer_) return false;
    Texture2D shot(renderer_->ScreenWidth(), renderer_->ScreenHeight());
    if (!renderer_->ReadScreenPixels(shot)) {
        Log::Errorf("[Window] screenshot {}: the screen cannot be read", path);
        return false;
    }
    return SaveShot(shot, path);
}

bool SdlPlatform::SaveShot(const Texture2D& shot, const std::string& path)
{
    if (!shot.SaveToPNG(path)) return false;
    Log::Infof("[Window] screenshot saved: {} ({}x{})", path, shot.Width(), shot.Height());
    return true;
}

void SdlPlatform::LogLastFrame() const
{
    if (!renderer_) return;
    const GlFrameStats& last = renderer_->LastFrame();
    Log::Infof("[Window] last frame: {} draw calls ({} for the UI), {} cameras, {} mesh instances", last.drawCalls,
               last.uiDrawCalls, last.views, last.instances);
}

std::string SdlPlatform::PrefPath()
{
    char* p = SDL_GetPrefPath("", "leapriders");
    if (!p) return {};
    std::string path(p);
    SDL_free(p);
    return path;
}
} // namespace engine
