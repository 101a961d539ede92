#include "game/app/sweep_summary.h"

#include <algorithm>
#include <set>

#include "game/content/asset_manager.h"
#include "game/race/level_data.h"

namespace
{
const LevelData& LevelRecord(int level, const std::vector<LevelData>& file)
{
    return file.empty() ? AssetManager::BuiltInLevel() : file[AssetManager::LevelIndex(level, file.size())];
}

void AddOutcome(LevelSummary& s, const SweepRace& race, const SweepOutcome& o, const LevelData& record)
{
    ++s.races;
    auto& seed = s.bySeed[race.runSeed];
    ++seed.second;
    if (!o.finished) return;
    ++s.finished;
    const bool won = o.place == 1;
    s.wins += won ? 1 : 0;
    seed.first += won ? 1 : 0;
    s.placeSum += o.place;
    s.timeSum += o.finishTime;
    s.timeMax = std::max(s.timeMax, o.finishTime);
    s.failSum += o.fails;
    // Every obstacle laid was met once; each failure at it counts against its kind.
    const int laid = std::min(o.obstaclesLaid, static_cast<int>(record.obstacleList.size()));
    for (int i = 0; i < laid; ++i) ++s.failsByKind[record.obstacleList[static_cast<std::size_t>(i)]].met;
    for (int i = 0; i < o.failsKept; ++i) {
        const int at = o.failList[static_cast<std::size_t>(i)];
        if (at >= 0 && at < static_cast<int>(record.obstacleList.size()))
            ++s.failsByKind[record.obstacleList[static_cast<std::size_t>(at)]].fails;
    }
}
} // namespace

double LevelSummary::SeedShareMin() const
{
    double lo = 1;
    for (const auto& [seed, wr] : bySeed) lo = std::min(lo, wr.second ? static_cast<double>(wr.first) / wr.second : 0);
    return bySeed.empty() ? 0 : lo;
}

double LevelSummary::SeedShareMax() const
{
    double hi = 0;
    for (const auto& [seed, wr] : bySeed) hi = std::max(hi, wr.second ? static_cast<double>(wr.first) / wr.second : 0);
    return hi;
}

SweepSummary SummariseSweep(const std::vector<SweepRace>& races, const std::vector<SweepOutcome>& outcomes,
                            const std::vector<LevelData>& levelFile)
{
    SweepSummary summary;
    std::set<uint64_t> seeds;
    std::map<std::pair<int, uint64_t>, int> perSeedRaces;
    for (std::size_t i = 0; i < races.size() && i < outcomes.size(); ++i) {
        const SweepRace& race = races[i];
        if (summary.levels.empty() || summary.levels.back().level != race.level) {
            LevelSummary s;
            s.level = race.level;
            if (!levelFile.empty()) {
                s.entry = static_cast<int>(AssetManager::LevelIndex(race.level, levelFile.size())) + 1;
                s.band = LevelCurve::Band(levelFile, s.entry);
            }
            const LevelData& record = LevelRecord(race.level, levelFile);
            for (const std::string& kind : record.obstacleList)
                if (std::find(s.kinds.begin(), s.kinds.end(), kind) == s.kinds.end()) s.kinds.push_back(kind);
            s.obstacles = static_cast<int>(record.obstacleList.size());
            s.boxes = static_cast<int>(record.powerList.size());
            s.bots = static_cast<int>(record.botList.size());
            summary.levels.push_back(std::move(s));
        }
        const LevelData& record = LevelRecord(race.level, levelFile);
        LevelSummary& level = summary.levels.back();
        if (outcomes[i].played && outcomes[i].runners > 0) level.bots = outcomes[i].runners - 1;
        AddOutcome(level, race, outcomes[i], record);
        AddOutcome(summary.all, race, outcomes[i], record);
        seeds.insert(race.runSeed);
        ++perSeedRaces[{race.level, race.runSeed}];
    }
    summary.seeds = static_cast<int>(std::max<std::size_t>(1, seeds.size()));
    for (const auto& [key, n] : perSeedRaces) summary.racesPerSeed = std::max(summary.racesPerSeed, n);
    return summary;
}
