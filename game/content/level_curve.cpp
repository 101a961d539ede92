#include "game/content/level_curve.h"

#include <algorithm>
#include <set>

#include "game/race/level_data.h"

namespace LevelCurve
{
WinBand Band(const std::vector<LevelData>& levels, int entry)
{
    WinBand band;
    const int count = static_cast<int>(levels.size());
    if (entry < 1 || entry > count) return band;

    // Kinds first listed on an entry; the entry after one that introduces a kind is a breather.
    const auto introduces = [&](int e) {
        std::set<std::string> before;
        for (int i = 0; i + 1 < e; ++i)
            before.insert(levels[static_cast<std::size_t>(i)].obstacleList.begin(),
                          levels[static_cast<std::size_t>(i)].obstacleList.end());
        std::vector<std::string> fresh;
        for (const std::string& kind : levels[static_cast<std::size_t>(e - 1)].obstacleList)
            if (!before.count(kind) && std::find(fresh.begin(), fresh.end(), kind) == fresh.end())
                fresh.push_back(kind);
        return fresh;
    };
    band.newKinds = introduces(entry);
    if (entry <= TeachingLevels) {
        band.lo = TeachingShare;
        band.hi = 1;
        return band;
    }
    const int first = TeachingLevels + 1;
    const double t = count > first ? static_cast<double>(entry - first) / (count - first) : 1.0;
    double centre = FirstTrend + (LastTrend - FirstTrend) * t;
    band.breather = entry - 1 > TeachingLevels && !introduces(entry - 1).empty() && band.newKinds.empty();
    if (band.breather) centre += BreatherLift;
    band.lo = std::max(Floor, centre - HalfWidth);
    band.hi = std::min(1.0, centre + HalfWidth);
    return band;
}
} // namespace LevelCurve
