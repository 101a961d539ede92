#pragma once
// Many headless races, one after another or spread over worker processes. Each worker is a
// fork of this process that owns whole game worlds of its own (the engine's singletons and
// `World::Current()` are process-wide, so threads could not share them); workers take the
// next race from a shared counter and write its outcome into its slot of a shared table, so
// the outcomes come back in the order of the list whatever the number of workers. A race
// depends only on its own level, seed and skill, so the outcomes are the same for any --jobs.
//
//   std::vector<SweepRace> races = {{.level = 7, .race = 1, .seed = 42}};
//   SweepResult r = RunSweep(races, {.skill = 0.8f, .jobs = 8});
//   r.outcomes[0].place;
#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// One race to play.
struct SweepRace
{
    int level = 1;        ///< profile level raced
    int race = 1;         ///< its number within the level (from 1), for the printout
    uint64_t seed = 1;    ///< the race's own seed
    uint64_t runSeed = 1; ///< the run's seed it was derived from
};

/// What became of one race. Plain data: workers write it into shared memory.
struct SweepOutcome
{
    static constexpr int MaxFailsKept = 64;

    bool played = false;   ///< false: its worker ended before it (see SweepResult::error)
    bool finished = false; ///< the player's runner crossed the finish line
    int place = 0;         ///< 1 = first
    double finishTime = 0; ///< game seconds from the start tap to the finish
    int fails = 0;         ///< the player's failures
    int runners = 0;       ///< runners in the race, the player's included
    int obstaclesLaid = 0;
    uint64_t stateHash = 0;                       ///< digest of the race state of every frame (when asked for)
    int failsKept = 0;                            ///< entries of failList (the first MaxFailsKept failures)
    std::array<int16_t, MaxFailsKept> failList{}; ///< obstacle index of each failure, in order
};

struct SweepSettings
{
    float skill = 0.8f; ///< the autopilot's skill
    bool hash = false;  ///< fill SweepOutcome::stateHash
    int jobs = 1;       ///< worker processes; 1 plays every race in this process
};

struct SweepResult
{
    std::vector<SweepOutcome> outcomes; ///< one per race, in the order given
    std::string error;                  ///< empty, or what went wrong (a worker that died)
};

/// Plays every race and returns their outcomes in order. Never throws; a worker that cannot
/// be started leaves its share to the others (or to this process).
SweepResult RunSweep(const std::vector<SweepRace>& races, const SweepSettings& settings);

/// Plays one race in this process, in a world of its own.
SweepOutcome PlaySweepRace(const SweepRace& race, const SweepSettings& settings);

/// The number of worker processes "all cores" means here (at least 1).
int DefaultSweepJobs();
