#pragma once
// `leapriders simulate [--level L | --levels A-B] [--races N] [--seed S] [--seeds K] [--skill X]
// [--jobs N] [--json] [--hash] [--report FILE.svg|FILE.html]`: plays races headless with the
// autopilot and prints, per level, the places, finish times, failures and the share of races
// won, then the player's failures by obstacle kind. Deterministic for a seed, whatever --jobs
// is: the races are spread over worker processes and printed in level and race order. The
// player's save is never touched: the races keep their data in temporary folders.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "game/app/cli_commands.h"

struct SimulateOptions
{
    int firstLevel = 1, lastLevel = 1;
    int races = 1;     ///< races per level and seed
    uint64_t seed = 1; ///< the first run seed
    int seeds = 1;     ///< run seeds seed, seed + 1, ...: each level's share won by seed, its spread in the report
    float skill = 0.8f;
    bool json = false;
    bool hash = false;  ///< print each race's state digest (the race state hash of every frame)
    int jobs = 0;       ///< worker processes; 0: one per core
    std::string report; ///< draw the balance report into this .svg or .html file
};

void AddSimulateCommand(CLI::App& app, CliContext& ctx);
/// "7" or "1-49" into a range; false when it is neither (or empty, or below 1).
bool ParseLevelRange(const std::string& text, int& first, int& last);
/// Seed of race k (from 1) of a level, derived from the run's seed; race 1 plays the run's seed
/// itself. The JSON prints each race's own seed, so `simulate --level L --races 1 --seed S`
/// replays that race.
uint64_t RaceSeed(uint64_t seed, int level, int race);
/// The verb's work, printing to out. Exit code: 0 when every race finished (and the report,
/// when asked for, was written).
int RunSimulate(const SimulateOptions& options, std::ostream& out);
