#pragma once
// Runs a world without a window, a sound device or input devices: by default at a fixed frame
// time and as fast as the machine goes (tests, tools, CI); in real-time mode paced by the clock.
#include "engine/app/platform.h"

namespace engine
{
class HeadlessPlatform : public Platform
{
public:
    const char* Name() const override { return "headless"; }
    RunResult Run(World& world, const RunOptions& options) override;
};
} // namespace engine
