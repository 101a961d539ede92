// The balance report: it names every level of the shipped file with its numbers, marks a level
// outside its target band, keeps names from the level file from breaking the picture, and the
// simulate tool writes it as SVG or HTML (and fails when it cannot).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/app_paths.h"
#include "game/app/balance_report.h"
#include "game/app/sweep_summary.h"
#include "game/content/asset_manager.h"
#include "support/cli_support.h"

namespace fs = std::filesystem;

namespace
{
/// Two races a level on every level of the file: the first won, the second placed 3rd with a
/// failure at the level's first obstacle.
SweepSummary Fabricated(const std::vector<LevelData>& file, int levels)
{
    std::vector<SweepRace> races;
    std::vector<SweepOutcome> outcomes;
    for (int level = 1; level <= levels; ++level)
        for (int k = 1; k <= 2; ++k) {
            // Seeds follow the level number, so level 7 gets 107 for both of its races, and the
            // fabricated input is the same on every run.
            races.push_back({level, k, 100u + static_cast<uint64_t>(level), 1});
            SweepOutcome o;
            o.played = o.finished = true;
            o.place = k == 1 ? 1 : 3;
            o.finishTime = 20 + level;
            o.runners = 4;
            // The obstacle count comes from the level's own entry, looked up through the same
            // index function the game uses, so the level number, counted from 1 here, is not used
            // as a vector index directly.
            o.obstaclesLaid = static_cast<int>(file[AssetManager::LevelIndex(level, file.size())].obstacleList.size());
            if (k == 2) {
                // The count of failures and the count of kept entries are both set to 1, so
                // exactly one entry of the list is filled; its value 0 is the index of the first
                // obstacle.
                o.fails = o.failsKept = 1;
                o.failList[0] = 0;
            }
            outcomes.push_back(o);
        }
    SweepSummary s = SummariseSweep(races, outcomes, file);
    s.skill = 0.8f;
    return s;
}

// Reads the whole file as bytes. A file that is missing gives an empty string, so a report that
// was not written shows up as a failed check on its first characters and not as an exception.
std::string ReadReport(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(BalanceReport, NamesEveryLevelOfTheFile)
{
    // The root must be set before the list is asked for, and a list loaded earlier is dropped
    // first, so that the levels come from the source tree's assets whatever ran before in this
    // process.
    engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    AssetManager::ForgetLevelList();
    const std::vector<LevelData>& file = AssetManager::LevelList();
    ASSERT_EQ(file.size(), 49u);
    const std::string svg = BalanceReportSvg(Fabricated(file, 49));
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // that the text begins with the tag.
    ASSERT_EQ(svg.rfind("<svg ", 0), 0u);
    for (int level = 1; level <= 49; ++level) {
        SCOPED_TRACE(level);
        // One of the two fabricated races per level is won, so the expected share is 1 / 2 = 50%
        // for all 49 levels.
        const std::string title = "<title>level " + std::to_string(level) + ": won 50%";
        EXPECT_NE(svg.find(title), std::string::npos);
        EXPECT_NE(svg.find("text-anchor=\"middle\">" + std::to_string(level) + "</text>"), std::string::npos)
            << "its number under the chart";
    }
    // The bracket before the name and the closing tag after it make the kind the full text of an
    // element, so a longer word that merely contains it does not count.
    for (const char* kind : {"WallMedium", "WallHeight", "Crates", "Hole", "Roller", "Gates", "Spinner", "HollowTree"})
        EXPECT_NE(svg.find(std::string(">") + kind + "</text>"), std::string::npos) << kind;
    EXPECT_NE(svg.find("Races won"), std::string::npos);
    EXPECT_NE(svg.find("Falls per race"), std::string::npos);
    EXPECT_NE(svg.find("60 s"), std::string::npos) << "the time limit is drawn";
    // This comes after the last use of the list, because the variable above is a reference into
    // what the asset manager holds and not a copy.
    AssetManager::ForgetLevelList();
}

TEST(BalanceReport, ALevelOutsideItsBandIsMarkedAndNamesAreEscaped)
{
    // A list made by hand takes the place of the shipped file here, because the test needs a name
    // with markup characters in it.
    std::vector<LevelData> file(2);
    file[0].obstacleList = {"A<b>&\"c"};
    file[1].obstacleList = {"WallMedium"};
    const SweepSummary s = Fabricated(file, 2); // 50 % won: under level 1's 90 % target
    const std::string svg = BalanceReportSvg(s);
    EXPECT_NE(svg.find("fill=\"#d50000\""), std::string::npos) << "a share outside the band is red";
    EXPECT_EQ(svg.find("A<b>"), std::string::npos);
    // All four special characters are covered. The ampersand is the delicate one: if it were
    // replaced after the brackets, the &lt; already written would turn into &amp;lt; and this
    // exact text would not be found.
    EXPECT_NE(svg.find("A&lt;b&gt;&amp;&quot;c"), std::string::npos);
}

TEST(BalanceReport, SimulateWritesItAsSvgOrHtml)
{
    // The process number in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path dir = fs::temp_directory_path() / ("lr_report_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string out;
    const std::string html = (dir / "curve.html").string();
    // Two levels with one race each is the smallest run whose table has a second row, which is
    // looked for below.
    ASSERT_EQ(RunCliCapturing(
                  {"simulate", "--levels", "1-2", "--races", "1", "--seed", "2", "--jobs", "2", "--report", html}, out),
              0)
        << out;
    const std::string page = ReadReport(html);
    EXPECT_EQ(page.rfind("<!doctype html>", 0), 0u);
    EXPECT_NE(page.find("<svg "), std::string::npos);
    EXPECT_NE(page.find("<tr><td>2</td>"), std::string::npos) << "a table row per level";

    // The capital extension checks that the format is chosen without regard to case: the output
    // must start as a bare picture, with no page around it.
    const std::string svg = (dir / "curve.SVG").string();
    ASSERT_EQ(RunCliCapturing({"simulate", "--level", "1", "--seed", "2", "--jobs", "1", "--report", svg}, out), 0);
    EXPECT_EQ(ReadReport(svg).rfind("<svg ", 0), 0u);

    // The folder in the middle of this path is not created, so opening the report for writing has
    // to fail although the races themselves run normally.
    const std::string nowhere = (dir / "missing" / "curve.svg").string();
    EXPECT_EQ(RunCliCapturing({"simulate", "--level", "1", "--seed", "2", "--jobs", "1", "--report", nowhere}, out), 1)
        << "a report that cannot be written fails the run";
    fs::remove_all(dir);
}
