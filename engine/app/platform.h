#pragma once
// The driver of the frame loop: a platform steps a world frame after frame until it has run the
// frames asked for or the world asks to quit. The headless one, the SDL window and the web page.
#include <cstdint>
#include <functional>

namespace engine
{
class World;

struct RunOptions
{
    int64_t maxFrames = -1;       ///< frames to run; negative: until the world asks to quit
    float frameTime = 1.f / 60.f; ///< seconds; the fixed step of a headless run, the default pace in real time
    bool realTime = false;        ///< pace by the wall clock (Time::TargetFrameRate) and step by measured time
    /// Called before each frame's Step with the index of that frame (scripted input, tools).
    std::function<void(World&, int64_t frame)> beforeFrame;
};

struct RunResult
{
    int64_t frames = 0;         ///< frames stepped
    bool quitRequested = false; ///< the world asked to quit
    bool failed = false;        ///< an error escaped a frame and stopped the loop (it was logged)
    /// The frames go on after Run returned (a web page's frame loop, driven by the browser):
    /// the world and the platform must then live on; frames and quitRequested are not known yet.
    bool runsOn = false;
};

class Platform
{
public:
    virtual ~Platform() = default;
    virtual const char* Name() const = 0;
    /// Runs frames of the world as the options say; never throws.
    virtual RunResult Run(World& world, const RunOptions& options) = 0;
};
} // namespace engine
