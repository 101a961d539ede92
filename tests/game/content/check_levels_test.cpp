// `leapriders check-levels`: the shipped level file passes, and a file with seeded faults gets
// each of them reported with its level number and exit code 1.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "engine/core/app_paths.h"
#include "game/content/level_check.h"
#include "support/cli_support.h"
#include "support/content_copy.h"

namespace
{
// Runs the check-levels command as a user would and judges it by its exit code and printed text.
// The inputs are the shipped levels, a fixture with seeded faults, a path with no file, and a copy
// of the content with absurd values written into it. Most checks look for a fragment of the output
// with Reports; others require that a fragment is absent or count the lines, which catches surplus
// reports.
int RunCli(std::vector<std::string> args, std::string& out) { return RunCliCapturing(std::move(args), out); }

bool Reports(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }
} // namespace

TEST(CheckLevels, TheShippedLevelFileHasNoProblem)
{
    std::string out;
    EXPECT_EQ(RunCli({"check-levels"}, out), 0) << out;
    EXPECT_TRUE(Reports(out, "49 levels, no problems")) << out;
}

TEST(CheckLevels, EverySeededFaultIsReportedWithItsLevel)
{
    std::string out;
    EXPECT_EQ(RunCli({"check-levels", std::string(LR_TEST_FIXTURES) + "/levels/SeededFaults.json"}, out), 1);
    // Levels and bots are counted from 1, but boxes, their obstacles and JSON pointers from 0:
    // level 8 is /levelList/7, and obstacle 2 of 2 is already outside.
    for (const char* line : {
             "level 2: theme 'Moon' is not one of",
             "level 3: obstacle 1 'WallMedum' has no obstacle model",
             "level 4: bot 1: pet 'Unicorn' names no pet model",
             "level 4: bot 1: rider 'Batman' names no rider model",
             "level 5: bot 1: iqLevel 5 is outside 0-4",
             "level 5: bot 2: iqLevel -1 is outside 0-4",
             "level 6: the obstacle list is empty",
             "level 7: power-up box 0 is on obstacle 2, outside the 2 obstacles",
             "level 7: power-up box 1 is on obstacle -1",
             "level 8: /levelList/7/botlist: unknown field 'botlist' of LevelData",
             "level 9: power-up box 1 is on obstacle 1 'Spinner', whose model has no box",
             "level 10: bot 1: position 1.5 is outside -1..1",
             "level 10: bot 2: position -1e+30 is outside -1..1",
         })
        EXPECT_TRUE(Reports(out, line)) << line << "\n" << out;
    // The colon matters: without it the text would also be found in "level 10".
    EXPECT_FALSE(Reports(out, "level 1:")) << out;
    // The misspelt bot list leaves level 8 with a new record's four bots, whose rider "BadBoy" names no model.
    EXPECT_TRUE(Reports(out, "level 8: bot 4: rider 'BadBoy' names no rider model")) << out;
    // Box 0 here and bot 3 below sit beside faulty entries, so a check that condemned the whole
    // list would show up.
    EXPECT_FALSE(Reports(out, "level 9: power-up box 0")) << out;
    EXPECT_FALSE(Reports(out, "level 10: bot 3")) << out;
    // The total fits the 13 lines listed above plus one for each of level 8's four default bots; a
    // change to the fixture changes it.
    EXPECT_TRUE(Reports(out, "17 problems in 10 levels")) << out;
}

TEST(CheckLevels, AFileThatCannotBeReadIsAFailure)
{
    std::string out;
    // The same exit code as for a file with problems, so a caller cannot tell the two apart by the
    // code alone.
    EXPECT_EQ(RunCli({"check-levels", "/nonexistent/LevelList.json"}, out), 1);
}

TEST(CheckLevels, AbsurdContentValuesAndDamagedSoundsAreReported)
{
    ContentCopy content;
    ASSERT_FALSE(content.root.empty());
    nlohmann::json crates = content.Read("Obstacles/Crates.json");
    // Components are reached by position: 0 has to be the BoxCollider and 1 the StaticObstacle, as
    // the expected messages say, so reordering Crates.json breaks this test.
    crates["components"][0]["size"] = {-1.6, 3, 18};
    crates["components"][1]["minAngle"] = 60;
    crates["components"][1]["maxAngle"] = 40;
    content.Write("Obstacles/Crates.json", crates.dump());
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    content.Write("Audio/hit.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    nlohmann::json levels = content.Read("LevelList.json");
    // The expected finishes fit 80 units an obstacle plus 40, at 20 units a second. So 150
    // obstacles give 12040 and 602 s, just over ten minutes, and 149 give 11960 and 598 s, just
    // under.
    levels["levelList"][0]["obstacleList"] = std::vector<std::string>(201, "WallMedium");
    levels["levelList"][1]["obstacleList"] = std::vector<std::string>(150, "WallMedium");
    levels["levelList"][2]["obstacleList"] = std::vector<std::string>(149, "WallMedium");
    content.Write("LevelList.json", levels.dump());

    std::string out;
    EXPECT_EQ(RunCli({"check-levels", "--assets", content.root}, out), 1);
    for (const char* line : {
             "content: Obstacles/Crates: BoxCollider on the root has size (-1.6, 3, 18), negative or beyond 10000",
             "content: Obstacles/Crates: StaticObstacle on the root has minAngle 60 above maxAngle 40",
             "content: Audio/hit.wav: ",
             "level 1: 201 obstacles, more than the 200 a track lays",
             "level 1: the finish is 16120 along the track, 806 s at running speed: it cannot be finished in 10 "
             "minutes of game time",
             "level 2: the finish is 12040 along the track",
         })
        EXPECT_TRUE(Reports(out, line)) << line << "\n" << out;
    EXPECT_FALSE(Reports(out, "level 3:")) << "149 obstacles take 598 s\n" << out;
    // The six reports listed above and the summary line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 7) << "each content fault once, not per level using it\n"
                                                           << out;
}
