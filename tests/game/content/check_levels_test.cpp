// `leapriders check-levels`: the shipped level file passes, and a file with seeded faults gets
// each of them reported with its level number and exit code 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "engine/core/app_paths.h"
#include "game/content/level_check.h"
#include "support/cli_support.h"

namespace
{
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
             "level 8: /levelList/7/botlist: unknown member",
             "level 9: power-up box 1 is on obstacle 1 'Spinner', whose model has no box",
             "level 10: bot 1: position 1.5 is outside -1..1",
             "level 10: bot 2: position -1e+30 is outside -1..1",
         })
        EXPECT_TRUE(Reports(out, line)) << line << "\n" << out;
    EXPECT_FALSE(Reports(out, "level 1:")) << out;
    // The misspelt bot list leaves level 8 with a new record's four bots, whose rider "BadBoy" names no model.
    EXPECT_TRUE(Reports(out, "level 8: bot 4: rider 'BadBoy' names no rider model")) << out;
    EXPECT_FALSE(Reports(out, "level 9: power-up box 0")) << out;
    EXPECT_FALSE(Reports(out, "level 10: bot 3")) << out;
    EXPECT_TRUE(Reports(out, "17 problems in 10 levels")) << out;
}

TEST(CheckLevels, AFileThatCannotBeReadIsAFailure)
{
    std::string out;
    EXPECT_EQ(RunCli({"check-levels", "/nonexistent/LevelList.json"}, out), 1);
}
