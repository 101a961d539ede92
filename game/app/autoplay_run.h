#pragma once
// The whole game played by the autopilot: `leapriders --headless --autoplay --races N`. The
// autopilot taps the home screen, plays the race and taps the result's next button through the
// real pointer, as a player would; a keeper object counts the races at the finish line and asks
// the game to quit once the Nth race's finish sequence has logged its last event (whatever the
// screens after it do). A loop that stops moving (no race finished for ten minutes of game
// time) quits too, and the run's exit code says it failed.
//
//   AddAutoplayOptions(app, ctx);          // --autoplay, --races N on the main command
//   AddAutoplayStartup(world);             // start-up hook: nothing unless --autoplay was given
//   AutoplayFailed();                      // after the run: the loop stalled
#include <cstdint>

#include "engine/core/component.h"

namespace CLI
{
class App;
}
namespace engine
{
class World;
}
struct CliContext;

struct AutoplayOptions
{
    bool enabled = false;
    int races = 1;             ///< races to finish before quitting
    float skill = 0.9f;        ///< the autopilot's skill
    bool shop = false;         ///< the autopilot buys the cheapest pet when it can and rides it
    double stallSeconds = 600; ///< game seconds without a finished race before the run gives up
};

/// The options of the current command line (reset by AddAutoplayOptions).
AutoplayOptions& Autoplay();

/// --autoplay, --races N, --skill X and --autoplay-shop on the main command.
void AddAutoplayOptions(CLI::App& app, CliContext& ctx);

/// Start-up hook: with --autoplay, the autopilot (seeded with the run's seed) and the keeper.
void AddAutoplayStartup(engine::World& world);

/// True when the last autoplay run stopped before its races were done.
bool AutoplayFailed();

/// Counts the races won and requests quit after the last one; outlives every scene reload.
class AutoplayKeeper : public engine::Component
{
public:
    void Update() override;

    int races = 1;
    double stallSeconds = 600;
    int Finished() const { return finished_; }

private:
    int finished_ = 0;
    int64_t counted_ = 0; ///< instance id of the race scene last counted
    double lastProgress_ = -1;
    bool done_ = false;
};
