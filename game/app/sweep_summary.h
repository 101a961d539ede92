#pragma once
// The outcomes of a sweep gathered per level: the share won (over all races and per seed),
// places, race times, and the player's failures by obstacle kind, beside what the level file
// says of the level (its obstacle kinds and bots). The simulate tool prints it and the balance
// report draws it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/app/race_sweep.h"
#include "game/content/level_curve.h"

struct LevelData;

/// Failures at one obstacle kind: failed, out of the obstacles of that kind raced.
struct KindFails
{
    int fails = 0;
    int met = 0;
    double Rate() const { return met ? static_cast<double>(fails) / met : 0; }
};

struct LevelSummary
{
    int level = 0;
    int entry = 0;                  ///< the level file's entry it plays (from 1; 0: the built-in level)
    WinBand band;                   ///< the level curve's target for the entry
    std::vector<std::string> kinds; ///< obstacle kinds of the level, in order of first appearance
    int obstacles = 0;              ///< obstacles in the level's list
    int boxes = 0;                  ///< power-up boxes in the level's list
    int bots = 0;                   ///< bots in the level's list (as raced: runners - 1)
    int races = 0, finished = 0, wins = 0;
    double placeSum = 0, timeSum = 0, timeMax = 0, failSum = 0;
    std::map<uint64_t, std::pair<int, int>> bySeed; ///< run seed -> (wins, races)
    std::map<std::string, KindFails> failsByKind;

    double Share() const { return races ? static_cast<double>(wins) / races : 0; }
    double MeanPlace() const { return finished ? placeSum / finished : 0; }
    double MeanTime() const { return finished ? timeSum / finished : 0; }
    double MeanFails() const { return finished ? failSum / finished : 0; }
    /// The lowest and highest share won by one seed's races (both Share() with one seed).
    double SeedShareMin() const;
    double SeedShareMax() const;
};

struct SweepSummary
{
    std::vector<LevelSummary> levels; ///< in level order
    LevelSummary all;                 ///< every race together (level 0)
    float skill = 0;
    int seeds = 1;
    int racesPerSeed = 1;
};

/// Gathers outcomes (in the order of races, a level's races together) per level. levelFile
/// holds the level file's records; a level number past its end plays the cycle's entry.
SweepSummary SummariseSweep(const std::vector<SweepRace>& races, const std::vector<SweepOutcome>& outcomes,
                            const std::vector<LevelData>& levelFile);
