#pragma once
// `leapriders simulate [--level L | --levels A-B] [--races N] [--seed S] [--skill X] [--json]`:
// plays races headless with the autopilot and prints, per level, the places, finish times,
// failures and the share of races won. Deterministic for a seed. The player's save is never
// touched: the races keep their data in a temporary folder.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "game/app/cli_commands.h"

struct SimulateOptions
{
    int firstLevel = 1, lastLevel = 1;
    int races = 1;
    uint64_t seed = 1;
    float skill = 0.8f;
    bool json = false;
};

void AddSimulateCommand(CLI::App& app, CliContext& ctx);
/// "7" or "1-49" into a range; false when it is neither (or empty, or below 1).
bool ParseLevelRange(const std::string& text, int& first, int& last);
/// Seed of race k (from 1) of a level, derived from the run's seed.
uint64_t RaceSeed(uint64_t seed, int level, int race);
/// The verb's work, printing to out. Exit code: 0 when every race finished.
int RunSimulate(const SimulateOptions& options, std::ostream& out);
