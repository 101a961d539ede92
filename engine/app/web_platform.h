#pragma once
// The web page's platform (emscripten): a WebGL 2 context on the page's canvas, which fills the
// page at the device's pixel ratio (capped, for the fill cost), the GL renderer and the UI painter
// installed in the world, touches, the mouse and keys fed into the world's input system (the
// browser's back is Escape), and the frame loop on the browser's animation frames. A hidden page
// or one without focus is the player gone: the race pauses and the sound is suspended. The
// browser only lets sound start after a gesture: the first tap or key resumes it.
//
// Run starts the loop and returns at once (RunResult::runsOn): the browser calls the frames
// from then on, so the platform and the world must outlive the call (they belong to the page).
#include <functional>
#include <memory>
#include <string>

#include "engine/app/frame_times.h"
#include "engine/app/page_input.h"
#include "engine/app/platform.h"
#include "engine/app/render_scale.h"

namespace engine
{
class GlRenderer;

struct PageOptions
{
    std::string canvas = "#canvas"; ///< CSS selector of the canvas
    float maxPixelRatio = 2;        ///< device pixels per CSS pixel at most
    /// Share of the screen the 3D views draw at (0.25..1); 0: chosen by the frame times.
    float renderScale = 0;
    /// Called once the frame loop has ended, before the data folder goes to the storage: the game
    /// writes out what it still buffers (a page that ends is not torn down as a desktop run is).
    std::function<void()> onEnd;
    /// Called before each frame: true asks for the data folder to go to the storage (the game's
    /// moments worth keeping, such as a race's end; never every frame).
    std::function<bool(World&)> syncDue;
};

class WebPlatform : public Platform
{
public:
    explicit WebPlatform(PageOptions options = {});
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    const char* Name() const override { return "web"; }
    /// Makes the WebGL 2 context and the renderer; false (logged) when the browser has none.
    bool Open();
    RunResult Run(World& world, const RunOptions& options) override;

    /// The data folder kept in the browser's storage (IndexedDB), mounted by the page.
    static constexpr const char* kDataDir = "/data";
    /// Asks the page to copy the data folder to the browser's storage (coalesced, asynchronous).
    static void SyncStorage();

private:
    void Frame();
    void UpdateSize();
    void UpdateFocus();
    void Finish();
    void InstallCallbacks();

    PageOptions options_;
    int context_ = 0;
    std::shared_ptr<GlRenderer> renderer_;
    PageInput input_;
    World* world_ = nullptr;
    RunOptions run_;
    RunResult result_;
    FrameTimes times_;
    RenderScale scale_;
    double lastFrameMs_ = 0, startMs_ = 0, lastSyncMs_ = 0;
    double cssW_ = 0, cssH_ = 0, ratio_ = 0;
    bool hidden_ = false, focused_ = true;
    bool running_ = false;

    friend struct WebCallbacks;
};
} // namespace engine
