#pragma once
// `leapriders capture --out DIR [--levels A-B] [--wait N] [--hidden]`: plays the game in a
// window and saves a preview picture of each level from A to B (default: every level of the
// level file), N frames (default 30) into its race, as DIR/Preview/Level_007.png, through an
// AutoScreenshot placed in each race scene. The player's own progress is left alone: the run
// keeps its data in a folder of its own unless --data-dir is given. Developer builds only.
#include <optional>
#include <string>

namespace CLI
{
class App;
}
struct CliContext;

void AddCaptureCommand(CLI::App& app, CliContext& ctx);

/// First and last level of "A-B" or "A" (levels count from 1, A <= B); none when it is neither.
struct LevelRange
{
    int first = 1;
    int last = 1;
    bool operator==(const LevelRange&) const = default;
};
std::optional<LevelRange> ParseLevelRange(const std::string& text);
