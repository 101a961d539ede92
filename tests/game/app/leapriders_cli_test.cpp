// The command line: exit codes, common options, default folders, start-up hooks and verbs.
#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/app/cli_commands.h"
#include "game/app/launch_paths.h"
#include "game/app/leapriders_cli.h"
#include "game/util/singleton.h"
#include "support/cli_support.h"

namespace fs = std::filesystem;
using namespace engine;

namespace
{
// Counts frames into an integer owned by the test. The pointer is used without a check, so it must
// be set before the first update; the start-up hook does so as it adds the component.
struct UpdateCounter : Component
{
    int* count = nullptr;
    void Update() override { ++*count; }
};

class LeapRidersCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        // The process number and the test's name together keep both parallel processes and tests
        // within one process apart.
        dir_ = fs::temp_directory_path() / ("lr-cli-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are reused, so a folder left by an earlier run that was cut short may
        // already have this name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Runs the launcher on these arguments (program name added), with a private data folder
    /// unless the arguments name one.
    int Run(std::vector<std::string> args, std::vector<StartupHook> hooks = {}, bool privateData = true)
    {
        args.insert(args.begin(), "leapriders");
        // The private folder is appended last, and the last of two equal options wins, so a test
        // that passes its own data folder must turn this off or its choice would be overridden.
        if (privateData) {
            args.push_back("--data-dir");
            args.push_back((dir_ / "data").string());
        }
        // The pointers lead into the strings of args, so they are taken after the last argument is
        // added; growing that vector later could move the strings. The closing null is not
        // included in the count passed on.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return RunLeapRidersWith(static_cast<int>(args.size()), argv.data(), std::move(hooks));
    }

    StartupHook CountUpdates(int& count)
    {
        // The hook keeps a reference to the caller's counter, which therefore has to outlive the
        // run. Adding the object in a hook puts it in the world in time for the first frame.
        return [&count](World& w) { w.CreateObject("counter").AddComponent<UpdateCounter>().count = &count; };
    }

    fs::path dir_;
};
} // namespace

TEST_F(LeapRidersCli, HeadlessRunsTheFramesAskedAndExitsZero)
{
    int updates = 0;
    EXPECT_EQ(Run({"--headless", "--frames", "10"}, {CountUpdates(updates)}), 0);
    EXPECT_EQ(updates, 10) << "hooks put content in before the first frame; exactly ten frames ran";
}

TEST_F(LeapRidersCli, BadCommandLinesExitNonZero)
{
    // Several values sit just past a limit: 18446744073709551616 is 2^64, one more than 64 bits
    // can hold, and 4294967297 is 2^32 + 1, which would quietly become 1 if it were cut to 32
    // bits. In the window sizes 63x960 and 540x8193 one side alone is out of range, so both ends
    // are tested separately.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "--frames"},
        {"--headless", "--frames", "-1"},
        {"--headless", "--frames", "ten"},
        {"--headless", "--seed", "-5"},
        {"--headless", "--seed", "x"},
        {"--headless", "--assets", "/no/such/folder/anywhere"},
        {"--headless", "no-such-verb"},
        {"--headless", "--screenshot-when", "aiming"}, // the moment of which picture?
        {"--headless", "--screenshot", "x.png", "--screenshot-when", "landing"},
        {"--headless", "--screenshot", "x.png", "--screenshot-when", "aiming", "--screenshot-within", "0"},
        {"--headless", "--window", "540"},
        {"--headless", "--window", "540x"},
        {"--headless", "--window", "x960"},
        {"--headless", "--window", "63x960"},
        {"--headless", "--window", "540x8193"},
        {"--headless", "--window", "-540x960"},
        {"--headless", "--window", "5e2x960"},
        {"--headless", "--window", "99999999999x960"},
        {"--headless", "--render-scale", "0.1"},
        {"--headless", "--render-scale", "1.5"},
        {"--headless", "--render-scale", "nan"},
        // NaN passes every range check, and numbers past 64 bits wrap or saturate in the conversion.
        {"--headless", "--autoplay", "--skill", "nan"},
        {"--headless", "--ads-fill", "nan"},
        {"--headless", "--frames", "99999999999999999999999"},
        {"--headless", "--seed", "18446744073709551616"},
        {"--headless", "--seed", "1.5"},
        {"--headless", "--frames", "1e3"},
        {"--headless", "--ads-latency", "nan"},
        {"--headless", "--ads-latency", "inf"},
        {"--headless", "--ads-fill", "0.5x"},
        {"--headless", "--autoplay", "--races", "99999999999999999999"},
        {"--headless", "--autoplay", "--races", "0"},
        {"--headless", "--screenshot", "x.png", "--screenshot-when", "aiming", "--screenshot-within", "nan"},
        {"simulate", "--skill", "nan"},
        {"simulate", "--races", "4294967297"},
        {"simulate", "--level", "-1"},
        {"simulate", "--seeds", "nan"},
        {"simulate", "--jobs", "99999999999999999999"},
        {"--headless", "--log-file", "/no/such/folder/anywhere/run.log"},
        {"--headless", "--log-file", ""},
    };
    for (const auto& args : cases) {
        // The counter starts at zero for each case. It is needed besides the exit code, because a
        // run could play some frames and still end with a failure.
        int updates = 0;
        std::ostringstream line;
        for (auto& a : args) line << a << ' ';
        EXPECT_NE(Run(args, {CountUpdates(updates)}), 0) << line.str();
        EXPECT_EQ(updates, 0) << line.str() << ": nothing runs on a bad command line";
    }
}

TEST_F(LeapRidersCli, HelpExitsZeroWithoutRunning)
{
    int updates = 0;
    // Help stops the program before the game just as a bad option does, but it counts as success,
    // so scripts can tell the two apart.
    EXPECT_EQ(Run({"--help"}, {CountUpdates(updates)}), 0);
    EXPECT_EQ(updates, 0);
}

TEST_F(LeapRidersCli, SeedIsAppliedAndLogged)
{
    LogCapture log;
    ASSERT_EQ(Run({"--headless", "--frames", "1", "--seed", "42"}), 0);
    // The generator keeps its seed after the run has ended, which lets the test ask for it here
    // and again in the second half.
    EXPECT_EQ(Random::CurrentSeed(), 42u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "random seed: 42"));

    // Without --seed the seed comes from the clock and is logged so the run can be repeated.
    log.Clear();
    // The seed cannot be known beforehand, so the log is compared with what the generator reports
    // afterwards; this proves that the number logged is the one in use. Clearing the log first
    // keeps the line of the seeded run out of it.
    ASSERT_EQ(Run({"--headless", "--frames", "1"}), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "random seed: " + std::to_string(Random::CurrentSeed())));
}

TEST_F(LeapRidersCli, SameSeedSameDraws)
{
    auto drawsWith = [&](const char* seed) {
        std::vector<uint64_t> draws;
        // The numbers are drawn in a start-up hook, so the seed must already be applied when hooks
        // run, and drawing before the first frame leaves nothing in the game to use up numbers in
        // between.
        Run({"--headless", "--frames", "3", "--seed", seed}, {[&](World&) {
                for (int i = 0; i < 4; ++i) draws.push_back(Random::NextU64());
            }});
        return draws;
    };
    EXPECT_EQ(drawsWith("7"), drawsWith("7"));
    // Guards the check above, which would also hold if the generator ignored its seed or if the
    // hook did not run and both lists were empty.
    EXPECT_NE(drawsWith("7"), drawsWith("8"));
}

TEST_F(LeapRidersCli, FoldersAreSetAndTheDataFolderIsMade)
{
    const fs::path assets = dir_ / "assets";
    const fs::path data = dir_ / "deep" / "er" / "data";
    // The two folders are treated differently: the assets must already exist, since a missing
    // assets folder is a bad command line, while the data folder is created along with its missing
    // parents.
    fs::create_directories(assets);
    ASSERT_EQ(Run({"--headless", "--frames", "1", "--assets", assets.string(), "--data-dir", data.string()}, {}, false),
              0);
    EXPECT_EQ(AppPaths::AssetsRoot(), assets.string());
    EXPECT_EQ(AppPaths::DataDir(), data.string());
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(LeapRidersCli, DefaultDataFolderFollowsXdgDataHome)
{
    EnvOverride xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    // The private data folder is turned off here, because an explicit folder would hide the
    // default that is being tested.
    ASSERT_EQ(Run({"--headless", "--frames", "1"}, {}, false), 0);
    EXPECT_EQ(AppPaths::DataDir(), (dir_ / "xdg" / "leapriders").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "leapriders"));
}

TEST_F(LeapRidersCli, DataFolderThatCannotBeMadeIsReportedAndTheRunGoesOn)
{
    // A regular file stands where a parent folder is needed, so creating the data folder fails
    // whatever rights the tests run with. The run still exits with 0, and the log is where the
    // player finds out.
    std::ofstream(dir_ / "file") << "in the way";
    LogCapture log;
    EXPECT_EQ(Run({"--headless", "--frames", "2", "--data-dir", (dir_ / "file" / "data").string()}, {}, false), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir_ / "file" / "data").string()));
}

TEST(LaunchPaths, DefaultDataDir)
{
    // The two values are passed in as arguments, so the cases can cover an unset variable, given
    // as null, and an empty one without changing the environment of the process.
    struct Case
    {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/leapriders"},
        {nullptr, "/home/p", "/home/p/.local/share/leapriders"},
        {"", "/home/p", "/home/p/.local/share/leapriders"},
        {"relative/data", "/home/p", "/home/p/.local/share/leapriders"}, // relative XDG values are ignored
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultDataDir(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
}

TEST_F(LeapRidersCli, DefaultAssetsPreferTheInstalledFolder)
{
    // No program exists at this path. Only its place matters: from prefix/bin the search goes up
    // one folder and down into prefix/share/leapriders/assets.
    const fs::path exe = dir_ / "prefix" / "bin" / "leapriders";
    EXPECT_EQ(DefaultAssetsDir(exe), LR_SOURCE_ASSETS) << "nothing installed: the source tree's content";
    EXPECT_EQ(DefaultAssetsDir({}), LR_SOURCE_ASSETS);
    fs::create_directories(dir_ / "prefix" / "share" / "leapriders" / "assets");
    // The same path now gives another answer because the folder has appeared, so the choice
    // depends on what is on the disk at the time of the call.
    EXPECT_EQ(DefaultAssetsDir(exe), (dir_ / "prefix" / "share" / "leapriders" / "assets").string());
}

TEST_F(LeapRidersCli, LogFileGetsTheRunsLines)
{
    const fs::path file = dir_ / "run.log";
    ASSERT_EQ(Run({"--headless", "--frames", "1", "--seed", "99", "--log-file", file.string()}), 0);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("random seed: 99"), std::string::npos);
    // The log goes on working after the run, and this line must not reach the file. A second
    // stream is opened to look, since the first one has already read to its end.
    Log::Info("after the run");
    std::ifstream again(file);
    const std::string after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after.find("after the run"), std::string::npos) << "the file is let go when the run ends";
}

TEST_F(LeapRidersCli, LaterOptionsWin)
{
    // scripts/play passes its defaults first and the player's arguments after them.
    int updates = 0;
    // If the first value won, the counter would show 600, and if repeating an option were an
    // error, the exit code would not be 0.
    EXPECT_EQ(Run({"--headless", "--frames", "600", "--frames", "3"}, {CountUpdates(updates)}), 0);
    EXPECT_EQ(updates, 3);
}

TEST_F(LeapRidersCli, FailingStartupHookIsLoggedAndTheGameGoesOn)
{
    int updates = 0;
    LogCapture log;
    const StartupHook broken = [](World&) { throw std::runtime_error("no start-up scene"); };
    // The broken hook comes first on purpose: the five updates show that the hook after it was
    // still called, and not just that the frames ran.
    EXPECT_EQ(Run({"--headless", "--frames", "5"}, {broken, CountUpdates(updates)}), 0);
    EXPECT_EQ(updates, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no start-up scene"));
}

TEST_F(LeapRidersCli, WithoutHeadlessOpensTheWindow)
{
    // Tests run with SDL_VIDEODRIVER=offscreen: a real GL window without a display.
    int updates = 0;
    LogCapture log;
    EXPECT_EQ(Run({"--frames", "2"}, {CountUpdates(updates)}), 0);
    EXPECT_EQ(updates, 2);
    // The frame count would be the same without a window, so this line in the log is what shows
    // that one was opened.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Window]"));
}

TEST_F(LeapRidersCli, TheWindowTakesTheSizeAskedAndReportsItsFrameTimes)
{
    LogCapture log;
    EXPECT_EQ(Run({"--frames", "3", "--window", "320x200"}), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Window] 320x200: 3 frames")) << "the drawable matches the window";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "p99"));
    // The window size stays the same, and the scale of 0.5 is reported as 50 % for the 3D views.
    EXPECT_EQ(Run({"--frames", "2", "--window", "320x200", "--render-scale", "0.5"}), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "3D views at 50 % of the size"));
}

TEST(CliVerbs, AVerbRunsInsteadOfTheGameWithItsOwnOptions)
{
    CliContext ctx;
    CLI::App app;
    // Lets an option of the main program be given after the verb, where it would otherwise be
    // rejected as unknown to the verb.
    app.fallthrough();
    app.add_flag("--headless", ctx.headless);
    int level = 0;
    // The result is 7 only if both the main program's flag and the verb's own option arrived. The
    // level is captured by reference, so the option added below can still fill it during parsing.
    CLI::App* verb = AddVerb(app, ctx, "check-levels", "Checks the level file",
                             [&](CliContext& c) { return c.headless && level == 3 ? 7 : 1; });
    verb->add_option("--level", level);
    // The library takes a vector from back to front, so this stands for: check-levels --level 3
    // --headless.
    app.parse(std::vector<std::string>{"--headless", "3", "--level", "check-levels"}); // reversed argv
    ASSERT_TRUE(ctx.verb);
    // Parsing only records which verb was chosen; the work is done when the caller invokes it with
    // the filled context.
    EXPECT_EQ(ctx.verb(ctx), 7);

    CliContext plain;
    CLI::App app2;
    AddVerb(app2, plain, "check-levels", "Checks the level file", [](CliContext&) { return 0; });
    app2.parse(std::vector<std::string>{});
    EXPECT_FALSE(plain.verb) << "no verb on the command line: the game runs";
}
