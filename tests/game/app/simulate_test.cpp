// `leapriders simulate`: level ranges, one JSON object per race and a summary, the same output
// for the same seed whatever the number of worker processes, and a race of a level that does
// not depend on the other levels run.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <set>
#include <sstream>

#include "game/app/simulate_command.h"
#include "support/cli_support.h"

namespace
{
// Runs the simulate command through RunCli, which hands back the exit code and the printed text,
// and checks its argument rules, its seeds and its reports. With --json the text goes through
// Lines, giving the races in order and the summary as the last object. The repeatability tests run
// the same races in another way, with another number of jobs or alone, and expect equal results.
// ParseLevelRange and RaceSeed are also tested directly.
int RunCli(std::vector<std::string> args, std::string& out) { return RunCliCapturing(std::move(args), out); }

// Text that isn't JSON makes parse throw, so a stray message among the output fails the calling
// test.
std::vector<nlohmann::json> Lines(const std::string& out)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}
} // namespace

TEST(Simulate, LevelRanges)
{
    struct Case
    {
        const char* text;
        bool ok;
        // Compared only when ok is true; the zeros in the refused cases are fillers.
        int first, last;
    };
    for (const Case c : {Case{"7", true, 7, 7}, Case{"1-49", true, 1, 49}, Case{"3-3", true, 3, 3},
                         Case{"5-2", false, 0, 0}, Case{"0-3", false, 0, 0}, Case{"", false, 0, 0},
                         Case{"a-b", false, 0, 0}, Case{"2-", false, 0, 0}, Case{"-3", false, 0, 0}}) {
        SCOPED_TRACE(c.text);
        int first = 0, last = 0;
        EXPECT_EQ(ParseLevelRange(c.text, first, last), c.ok);
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

TEST(Simulate, RaceSeeds)
{
    EXPECT_EQ(RaceSeed(7, 4, 1), 7u) << "the first race plays the run's seed";
    // Races 1..20 of levels 1..49 under run seeds 1..5 (as --seeds 5 runs them): all different.
    std::set<uint64_t> seen;
    // k starts at 2 because the first race of every level shares the run's seed and would count as
    // a duplicate.
    for (uint64_t s = 1; s <= 5; ++s)
        for (int level = 1; level <= 49; ++level)
            for (int k = 2; k <= 20; ++k) EXPECT_TRUE(seen.insert(RaceSeed(s, level, k)).second) << s << level << k;
    // A later race with a run's own seed would just repeat some first race, so seeds 1 to 5 must
    // not turn up among the derived ones.
    for (uint64_t s = 1; s <= 5; ++s) EXPECT_EQ(seen.count(s), 0u);
}

TEST(Simulate, JsonLinesAreTheSameForTheSameSeed)
{
    std::string a, b;
    ASSERT_EQ(RunCli({"simulate", "--levels", "3-4", "--races", "2", "--seed", "5", "--skill", "0.9", "--json"}, a), 0)
        << a;
    ASSERT_EQ(RunCli({"simulate", "--levels", "3-4", "--races", "2", "--seed", "5", "--skill", "0.9", "--json"}, b), 0);
    EXPECT_EQ(a, b);
    const std::vector<nlohmann::json> lines = Lines(a);
    // Two levels of two races make four lines, and the summary is the fifth.
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        const nlohmann::json& r = lines[i];
        EXPECT_EQ(r["level"], 3 + static_cast<int>(i) / 2);
        EXPECT_EQ(r["race"], 1 + static_cast<int>(i) % 2);
        EXPECT_EQ(r["runSeed"], 5);
        EXPECT_GE(r["place"].get<int>(), 1);
        EXPECT_GT(r["finishTime"].get<double>(), 5);
        EXPECT_GE(r["fails"].get<int>(), 0);
    }
    const nlohmann::json& summary = lines[4]["summary"];
    EXPECT_EQ(summary["races"], 4);
    EXPECT_EQ(summary["finished"], 4);

    // Race 2 of level 4 comes out the same when only level 4 is run.
    std::string alone;
    ASSERT_EQ(RunCli({"simulate", "--level", "4", "--races", "2", "--seed", "5", "--skill", "0.9", "--json"}, alone),
              0);
    // Index 1 is race 2 in the short run, index 3 the same race after level 3's two. Whole objects
    // are compared, so each printed field must match.
    EXPECT_EQ(Lines(alone)[1], lines[3]);
}

TEST(Simulate, EachRacesOwnSeedReplaysItAlone)
{
    // Races 1-2 of two levels under two run seeds; each replayed as the only race of a run.
    std::string sweep;
    ASSERT_EQ(RunCli({"simulate", "--levels", "6-7", "--races", "2", "--seeds", "2", "--seed", "9", "--json", "--hash",
                      "--jobs", "1"},
                     sweep),
              0);
    const std::vector<nlohmann::json> lines = Lines(sweep);
    ASSERT_EQ(lines.size(), 9u);
    std::set<uint64_t> seeds;
    for (std::size_t i = 0; i < 8; ++i) {
        const nlohmann::json& r = lines[i];
        SCOPED_TRACE(r.dump());
        seeds.insert(r["seed"].get<uint64_t>());
        std::string alone;
        // The race's seed is passed as the run seed. Since a first race plays the run's seed
        // unchanged, this one race gets exactly the seed it had in the sweep.
        ASSERT_EQ(RunCli({"simulate", "--level", std::to_string(r["level"].get<int>()), "--races", "1", "--seed",
                          std::to_string(r["seed"].get<uint64_t>()), "--json", "--hash", "--jobs", "1"},
                         alone),
                  0);
        const nlohmann::json again = Lines(alone).at(0);
        // Only these keys are compared: a replayed second race is now race 1 and has another run
        // seed, so the whole objects would differ.
        for (const char* key : {"place", "finishTime", "fails", "failedAt", "hash", "seed"})
            EXPECT_EQ(again[key], r[key]) << key;
    }
    // The first races give two seeds, 9 and the next run seed, each shared by both levels; the
    // four second races add one each, which makes six.
    EXPECT_EQ(seeds.size(), 6u) << "every race its own, but the first races of the levels: their run's seed";
}

TEST(Simulate, WorkerProcessesPrintTheSameBytesAsOne)
{
    // Two seeds of two levels with gates, spinners and rollers; the hash covers every frame.
    const std::vector<std::string> run = {"simulate", "--levels", "11-12", "--races", "2",     "--seeds",
                                          "2",        "--seed",   "3",     "--json",  "--hash"};
    std::string one, four;
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--jobs", "1"});
    ASSERT_EQ(RunCli(args, one), 0) << one;
    args = run;
    args.insert(args.end(), {"--jobs", "4"});
    ASSERT_EQ(RunCli(args, four), 0) << four;
    // The raw text is compared, so lines printed in the order the workers finish would fail here
    // even with equal races.
    EXPECT_EQ(one, four);

    const std::vector<nlohmann::json> lines = Lines(one);
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]["level"], 11 + static_cast<int>(i) / 4) << "level, then seed, then race order";
        EXPECT_EQ(lines[i]["runSeed"], 3 + static_cast<int>(i) / 2 % 2);
        EXPECT_EQ(lines[i]["race"], 1 + static_cast<int>(i) % 2);
        EXPECT_EQ(lines[i]["hash"].get<std::string>().size(), 16u);
        EXPECT_EQ(lines[i]["failedAt"].size(), lines[i]["fails"].get<std::size_t>());
    }
    // Two races of the same level and run seed must hash differently; a constant hash would pass
    // all the checks above.
    EXPECT_NE(lines[0]["hash"], lines[1]["hash"]);
}

TEST(Simulate, TextReportPerLevel)
{
    std::string out;
    ASSERT_EQ(RunCli({"simulate", "--level", "2", "--races", "2", "--seed", "1", "--jobs", "2"}, out), 0);
    EXPECT_NE(out.find("level 2: places "), std::string::npos) << out;
    EXPECT_NE(out.find("| won "), std::string::npos) << out;
    EXPECT_NE(out.find("2 races, 2 finished"), std::string::npos) << out;
    EXPECT_NE(out.find("fails by obstacle kind: "), std::string::npos) << out;
    // An exact figure for level 2 at seed 1, so a change to that level's obstacles can move it
    // while the report's format is still right.
    EXPECT_NE(out.find("WallMedium 0.0% (0 of 6)"), std::string::npos) << out;
}

TEST(Simulate, BadArgumentsAreRefused)
{
    std::string out;
    // Each call breaks one rule, and only a non-zero exit code is asked for, not a particular code
    // or message.
    EXPECT_NE(RunCli({"simulate", "--levels", "9-2"}, out), 0);
    EXPECT_NE(RunCli({"simulate", "--skill", "1.5"}, out), 0);
    EXPECT_NE(RunCli({"simulate", "--level", "3", "--levels", "1-2"}, out), 0);
    EXPECT_NE(RunCli({"simulate", "--jobs", "0"}, out), 0);
    EXPECT_NE(RunCli({"simulate", "--seeds", "0"}, out), 0);
    EXPECT_NE(RunCli({"simulate", "--report", "curve.png"}, out), 0);
}
