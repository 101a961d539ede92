// The level curve's bands: the teaching levels, the steady fall to the last level, the breather
// after each level that brings a new obstacle kind, and the floor no band goes under.
#include <gtest/gtest.h>

#include "game/content/level_curve.h"
#include "game/race/level_data.h"

namespace
{
/// 49 levels of walls; kinds are brought in on the levels given.
std::vector<LevelData> Levels(const std::vector<std::pair<int, std::string>>& intros)
{
    std::vector<LevelData> levels(49);
    for (LevelData& l : levels) l.obstacleList = {"WallMedium"};
    for (const auto& [entry, kind] : intros)
        for (int e = entry; e <= 49; ++e) levels[static_cast<std::size_t>(e - 1)].obstacleList.push_back(kind);
    return levels;
}
} // namespace

TEST(LevelCurve, TeachingLevelsThenAFallToTheLastLevel)
{
    const std::vector<LevelData> levels = Levels({});
    for (int e = 1; e <= LevelCurve::TeachingLevels; ++e) {
        SCOPED_TRACE(e);
        EXPECT_DOUBLE_EQ(LevelCurve::Band(levels, e).lo, 0.9);
    }
    const WinBand last = LevelCurve::Band(levels, 49);
    EXPECT_NEAR(last.lo, 0.10, 1e-9);
    EXPECT_NEAR(last.hi, 0.30, 1e-9);
    double previous = 1;
    for (int e = LevelCurve::TeachingLevels + 1; e <= 49; ++e) {
        SCOPED_TRACE(e);
        const WinBand b = LevelCurve::Band(levels, e);
        EXPECT_LE(b.lo, previous) << "the trend only falls";
        EXPECT_GE(b.lo, LevelCurve::Floor);
        EXPECT_GT(b.hi, b.lo);
        previous = b.lo;
    }
    EXPECT_EQ(LevelCurve::Band(levels, 0).lo, 0) << "outside the file: no target";
    EXPECT_EQ(LevelCurve::Band(levels, 50).hi, 1);
}

TEST(LevelCurve, TheLevelAfterANewKindIsABreather)
{
    const std::vector<LevelData> levels = Levels({{4, "Crates"}, {9, "Gates"}, {20, "Spinner"}});
    struct Case
    {
        int entry;
        bool breather;
        std::vector<std::string> fresh;
    };
    for (const Case& c :
         {Case{1, false, {"WallMedium"}}, Case{4, false, {"Crates"}}, Case{5, false, {}}, Case{9, false, {"Gates"}},
          Case{10, true, {}}, Case{11, false, {}}, Case{20, false, {"Spinner"}}, Case{21, true, {}}}) {
        SCOPED_TRACE(c.entry);
        const WinBand b = LevelCurve::Band(levels, c.entry);
        EXPECT_EQ(b.breather, c.breather);
        EXPECT_EQ(b.newKinds, c.fresh);
    }
    // A breather sits above both neighbours; other neighbours stay close.
    EXPECT_GT(LevelCurve::Band(levels, 10).lo, LevelCurve::Band(levels, 9).lo + 0.1);
    EXPECT_GT(LevelCurve::Band(levels, 10).lo, LevelCurve::Band(levels, 11).lo + 0.1);
    EXPECT_LT(LevelCurve::Band(levels, 11).lo - LevelCurve::Band(levels, 12).lo, 0.03);
}
