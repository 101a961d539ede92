#pragma once
// The windowed run of the game and of the render-test verb: an SDL window with the GL renderer,
// or, when no window can be had, the headless platform in real time (saying so in the log).
// In the web build the page's canvas instead, whose frames run on after the call returns.
#include <string>

#include "engine/app/platform.h"

namespace engine
{
class World;
}

struct WindowedRunOptions
{
    std::string screenshot; ///< save the last frame here as PNG (fixed frames, no vsync)
    bool hidden = false;    ///< no visible window
    float renderScale = 0;  ///< share of the screen the 3D views draw at; 0: by the frame times
    /// The game takes a picture itself: no vsync, and without a window the run fails instead of
    /// going on headless. (Fixed frames come from RunOptions::realTime = false.)
    bool capturing = false;
    int width = 540, height = 960; ///< the window's size in screen coordinates
    /// The world lives on after the call (the web page's frames run after it returns: see
    /// RunResult::runsOn); a run whose world dies at return gets no page.
    bool worldOutlives = false;
};

engine::RunResult RunWindowed(engine::World& world, const engine::RunOptions& run, const WindowedRunOptions& window);
/// The data folder SDL keeps for the game ($XDG_DATA_HOME/leapriders), empty when SDL has none.
std::string WindowedDataDir();
