#pragma once
// Size of the screen (window drawable or phone display) in pixels. Headless runs default to a
// 1080 x 1920 portrait phone; the windowed platform sets the real size on start and on resize.
#include <cstdint>

#include "engine/input/input_state.h"

namespace engine
{
class Screen
{
public:
    static int Width() { return detail::ActiveInput().screenWidth; }
    static int Height() { return detail::ActiveInput().screenHeight; }
    /// Bumped on every change of size; layout caches compare it.
    static uint32_t Generation() { return detail::ActiveInput().screenGeneration; }
    /// Sets the size on the current world's input system (created when missing).
    static void SetSize(int width, int height);
};
} // namespace engine
