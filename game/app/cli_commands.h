#pragma once
// Shared state of the command line and the registry of its verbs. A verb lives in its own file
// as an adder `void AddCheckLevelsCommand(CLI::App&, CliContext&)` (usually through AddVerb) and
// is listed once in leapriders_cli.cpp; the game's start-up content comes in through start-up hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI
{
class App;
}
namespace engine
{
class World;
class DataFolderLock;
} // namespace engine

/// Puts start-up content into a fresh world before its first frame.
using StartupHook = std::function<void(engine::World&)>;

struct CliContext
{
    // Common options; applied (log file, folders, seed) before the game or a verb runs.
    bool headless = false;        ///< no window: null rendering and audio, fixed frame time
    bool realTime = false;        ///< pace frames by the wall clock even when headless
    int64_t frames = -1;          ///< frames to run; negative: until the game quits
    std::optional<uint64_t> seed; ///< random seed; none: one from the clock
    std::string dataDir;          ///< player data folder; empty: the default
    std::string assetsDir;        ///< content folder; empty: the default
    std::string logFile;          ///< also log to this file; empty: console only
    std::string screenshot;       ///< windowed: save the last frame as PNG here (fixed frames)
    std::string screenshotWhen;   ///< "aiming" or "release": save that moment of the race instead
    float renderScale = 0;        ///< windowed: share of the screen the 3D views draw at; 0: by the frame times
    /// Frames after --frames to wait for that moment before the run fails.
    int64_t screenshotWithin = 1800;
    int windowWidth = 540, windowHeight = 960; ///< the window's size (and the picture's), screen coordinates

    // Filled in by the launcher.
    uint64_t usedSeed = 0;                 ///< the seed engine::Random got
    std::vector<StartupHook> startupHooks; ///< run in order on the world before its first frame
    /// This run's ownership of the data folder (ClaimDataFolder); released when the run ends.
    std::shared_ptr<engine::DataFolderLock> dataLock;
    bool runsOn = false; ///< the game goes on in a web page after RunGame returned (the page owns this context)
    /// Set while parsing when a verb is on the command line; runs instead of the game. Exit code.
    std::function<int(CliContext&)> verb;
};

/// Adds one verb (subcommand) and its options to the command line.
using CliCommandAdder = void (*)(CLI::App& app, CliContext& ctx);

/// For adders: a subcommand whose action runs once the common options have been applied.
/// Returns the subcommand so the adder can give it options of its own.
CLI::App* AddVerb(CLI::App& app, CliContext& ctx, const std::string& name, const std::string& description,
                  std::function<int(CliContext&)> action);

/// Plays the game as the context says: the data folder claimed, a fresh world, the start-up hooks,
/// then frames until the frame count is reached or the game quits. Exit code: 0, or 1 when the
/// frame loop failed or another run owns the data folder.
int RunGame(CliContext& ctx);

/// RunLeapRiders with more start-up hooks after the game's own (tests, tools).
int RunLeapRidersWith(int argc, char** argv, std::vector<StartupHook> extraHooks);
