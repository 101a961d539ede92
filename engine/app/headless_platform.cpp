#include "engine/app/headless_platform.h"

#include <cmath>
#include <exception>

#include "engine/app/frame_pacer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine
{
RunResult HeadlessPlatform::Run(World& world, const RunOptions& options)
{
    float frameTime = options.frameTime;
    if (!(frameTime > 0) || !std::isfinite(frameTime)) {
        Log::Warningf("headless platform: frame time {} s is not a positive number; using 1/60 s", frameTime);
        frameTime = 1.f / 60.f;
    }
    FramePacer pacer(frameTime);
    RunResult result;
    while (options.maxFrames < 0 || result.frames < options.maxFrames) {
        if (world.QuitRequested()) break;
        try {
            if (options.beforeFrame) options.beforeFrame(world, result.frames);
            world.Step(options.realTime ? pacer.BeginFrame() : frameTime);
        } catch (const std::exception& e) {
            Log::Errorf("frame {}: uncaught error: {}; stopping the frame loop", result.frames, e.what());
            result.failed = true;
        } catch (...) {
            Log::Errorf("frame {}: uncaught error of unknown type; stopping the frame loop", result.frames);
            result.failed = true;
        }
        if (result.failed) break;
        ++result.frames;
        if (options.realTime) pacer.EndFrame();
    }
    result.quitRequested = world.QuitRequested();
    return result;
}
} // namespace engine
