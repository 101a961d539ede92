#pragma once
// The level curve the level file is tuned to: the share of races a fair player (the autopilot
// at skill 0.8) should win on each level. Levels 1-5 teach and are won nine times in ten or
// more; from there the share falls steadily to about one race in five at the last level. Each
// obstacle kind arrives on a level of its own (the first that lists it), and the level after
// such an introduction is a breather, easier than the trend. The balance report shades these
// bands; docs/levels.md says how the levels meet them.
#include <string>
#include <vector>

struct LevelData;

struct WinBand
{
    double lo = 0, hi = 1;             ///< share of races won, 0..1
    bool breather = false;             ///< the level after an introduction
    std::vector<std::string> newKinds; ///< obstacle kinds this level introduces
};

namespace LevelCurve
{
constexpr int TeachingLevels = 5; ///< levels 1..5: won at least TeachingShare
constexpr double TeachingShare = 0.9;
constexpr double FirstTrend = 0.80;   ///< the trend's share just after the teaching levels
constexpr double LastTrend = 0.20;    ///< ... and at the last entry of the level file
constexpr double HalfWidth = 0.10;    ///< the band around the trend
constexpr double BreatherLift = 0.15; ///< a breather's band sits this much above the trend
constexpr double Floor = 0.10;        ///< no level below this share

/// The band of entry `entry` (1-based) of a level file.
WinBand Band(const std::vector<LevelData>& levels, int entry);
} // namespace LevelCurve
