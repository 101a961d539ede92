#include "game/app/windowed_run.h"

#include "engine/app/headless_platform.h"
#include "engine/app/sdl_platform.h"
#include "engine/core/log.h"

engine::RunResult RunWindowed(engine::World& world, const engine::RunOptions& run, const WindowedRunOptions& window)
{
    engine::WindowOptions options;
    options.screenshotPath = window.screenshot;
    options.hidden = window.hidden;
    options.width = window.width;
    options.height = window.height;
    options.renderScale = window.renderScale;
    if (window.capturing) options.vsync = false;
    // Only a run that takes pictures at moments of its own choosing needs the frames kept
    // off-screen (the last frame of a screenshot run is read before its swap).
    options.keepFrames = window.capturing;
    engine::SdlPlatform sdl(options);
    if (!sdl.Open()) {
        if (!window.screenshot.empty() || window.capturing) {
            if (window.screenshot.empty())
                engine::Log::Error("no window: the screenshot of the race cannot be taken");
            else
                engine::Log::Errorf("no window: the screenshot {} cannot be taken", window.screenshot);
            engine::RunResult failed;
            failed.failed = true;
            return failed;
        }
        engine::Log::Warning("no window: running headless in real time");
        engine::RunOptions headless = run;
        headless.realTime = true;
        return engine::HeadlessPlatform().Run(world, headless);
    }
    engine::RunOptions frames = run;
    if (!window.screenshot.empty() && frames.maxFrames < 0) frames.maxFrames = 60; // a screenshot run always ends
    const engine::RunResult result = sdl.Run(world, frames);
    sdl.LogLastFrame();
    return result;
}

std::string WindowedDataDir()
{
    std::string dir = engine::SdlPlatform::PrefPath();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
