// Whole flows over the desktop backends: the command line's profile verb and a headless run
// that reads what it wrote; start-up from the GameManager to ad pacing with events on disk.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "game/app/cli_commands.h"
#include "game/app/leapriders_cli.h"
#include "game/app/services_options.h"
#include "game/data/data_test_support.h"
#include "game/data/profile.h"
#include "game/data/security.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/services/config.h"
#include "game/services/desktop_analytics.h"
#include "game/services/game_manager.h"
#include "game/services/service_backends.h"
#include "game/services/service_hooks.h"
#include "support/game_run_test.h"

namespace
{
// Each Run call in these tests is a separate start of the game, so state passes from one to the
// next through the files in this folder.
class StartupFlowTest : public GameRunTest
{
protected:
    TempDataDir dir;
};

/// Remembers the level the profile reads on the first frame of a run.
struct LevelProbe : engine::Component
{
    // Points at a variable of the test that must outlive the run. A negative value means not read
    // yet, so only the first frame writes it and later frames cannot hide what was loaded at the
    // start.
    int* out = nullptr;
    void Update() override
    {
        if (*out < 0) *out = Profile::Instance()->Level();
    }
};
} // namespace

// Goes round the full circle: the verb writes the save, a headless run loads it, and the verb
// prints it again, so all three must agree on the format.
TEST_F(StartupFlowTest, ProfileVerbWritesWhatAHeadlessRunReads)
{
    ASSERT_EQ(Run({"profile", "--data-dir", dir.Path(), "--set", "level=7", "--set", "nCoins=250"}), 0);
    // The search text spans two neighbouring members, so it also fixes their order and the compact
    // form without spaces.
    EXPECT_NE(Security::Decrypt(ReadText(dir.File("save.dat")), "Tusk5820").find("\"nCoins\":250,\"level\":7"),
              std::string::npos);

    int level = -1;
    auto probe = [&level](engine::World& w) { w.CreateObject("probe").AddComponent<LevelProbe>().out = &level; };
    ASSERT_EQ(Run({"--headless", "--frames", "3", "--data-dir", dir.Path()}, {probe}), 0);
    EXPECT_EQ(level, 7);

    // The whole captured output is parsed as one JSON value, so the verb may print nothing else to
    // standard output.
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run({"profile", "--data-dir", dir.Path()}), 0);
    const auto printed = nlohmann::json::parse(testing::internal::GetCapturedStdout());
    EXPECT_EQ(printed["level"], 7);
    EXPECT_EQ(printed["nCoins"], 250);
    EXPECT_TRUE(printed["firstTime"].is_string());
}

// The four bad values fail for different reasons: not a number, too large for a 32-bit int, an
// unknown member, and no equals sign. Each must return 2 and leave the save as it was, byte for
// byte.
TEST_F(StartupFlowTest, ProfileVerbRefusesBadSetsAndKeepsTheFile)
{
    ASSERT_EQ(Run({"profile", "--data-dir", dir.Path(), "--set", "level=3"}), 0);
    const std::string before = ReadText(dir.File("save.dat"));
    for (const char* bad : {"level=abc", "level=99999999999", "gems=1", "level"})
        EXPECT_EQ(Run({"profile", "--data-dir", dir.Path(), "--set", bad}), 2) << bad;
    EXPECT_EQ(ReadText(dir.File("save.dat")), before);
    // A correct text value after the refusals shows that spaces, slashes and colons are allowed in
    // it.
    EXPECT_EQ(Run({"profile", "--data-dir", dir.Path(), "--set", "firstTime=05/09/2026 07:35:25"}), 0);
    EXPECT_NE(
        Security::Decrypt(ReadText(dir.File("save.dat")), "Tusk5820").find("\"firstTime\":\"05/09/2026 07:35:25\""),
        std::string::npos);
}

// The options are read back from the service backends after the run has ended, so they must
// outlast the world that used them.
TEST_F(StartupFlowTest, CommandLineSetsTheDesktopServices)
{
    WriteText(dir.File("rc.json"), R"({"games_for_rating": 12})");
    ASSERT_EQ(Run({"--headless", "--frames", "2", "--data-dir", dir.Path(), "--remote-config", dir.File("rc.json"),
                   "--ads-fill", "0.25", "--ads-latency", "2.5"}),
              0);
    EXPECT_EQ(ServiceBackends::Options().remoteConfigPath, dir.File("rc.json"));
    // 0.25 and 2.5 are exact in binary, so parsing them adds no rounding error to the comparison.
    EXPECT_FLOAT_EQ(ServiceBackends::Options().ads.fillRate, 0.25f);
    EXPECT_FLOAT_EQ(ServiceBackends::Options().ads.loadLatency, 2.5f);
    EXPECT_NE(Run({"--headless", "--frames", "1", "--ads-fill", "1.5"}), 0) << "fill is 0 to 1";
}

// Starts the services as the game does, with only the opening of the race scene replaced by a
// recorder, and then follows events from the call that logs them to the file on disk.
TEST_F(StartupFlowTest, DesktopStartupReachesAdPacingAndWritesEvents)
{
    // The second value has the wrong type, text where a flag is expected. It must read as false
    // without spoiling the 4 beside it.
    WriteText(dir.File("remote_config.json"), R"({"games_for_interstitial": 4, "banner_enabled": "yes"})");
    std::vector<std::string> opened;
    ServiceHooks::Get().openRaceScene = [&] { opened.push_back("Gameplay"); };
    {
        engine::World world;
        AddServicesStartup(world);
        // Sent before the first step, while no service is ready. It must be held back and not
        // dropped, because all three channels are searched for it at the end.
        Analytics::LogEvent("before_ready");
        // Steps until both the ads and the configuration are ready, at most 600 times, which is 10
        // seconds of game time. The short sleep lets real time pass as well. If either is still
        // not ready, the loop just ends and the checks below report it.
        for (int i = 0; i < 600 && !(Ads::Instance()->state == Ads::State::Initialized &&
                                     Config::Instance()->GetState() == Config::State::Fetched);
             ++i) {
            world.Step(1.f / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        world.Step(1.f / 60);
        // Start-up must open the race exactly once, however many steps the services needed.
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_EQ(Ads::Instance()->state, Ads::State::Initialized);
        EXPECT_EQ(Config::Instance()->GamesForInterstitial(), 4);
        EXPECT_FALSE(Config::Instance()->BannerEnabled());
        // An unchecked cast, valid only while the desktop analytics is the installed backend.
        auto& analytics = static_cast<DesktopAnalytics&>(ServiceBackends::Analytics());
        EXPECT_TRUE(analytics.CollectionEnabled());
        EXPECT_EQ(analytics.UserProperty("network"), "Organic");
        EXPECT_FALSE(analytics.UserId().empty());
        Analytics::LogEvent("level_1_start");
        world.Step(1.f / 60);
    }
    std::istringstream in(ReadText(dir.File("events.jsonl")));
    std::vector<std::string> seen;
    // The log holds one JSON object per line, so each line is parsed on its own and reduced to its
    // channel and name.
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        seen.push_back(j["channel"].get<std::string>() + ":" + j["name"].get<std::string>());
    }
    // Only presence is checked, so start-up may write other events, and in a different order,
    // without failing the test.
    for (const char* want : {"design:before_ready", "analytics:before_ready", "social:before_ready",
                             "analytics:level_1_start", "design:level_1_start"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;
}
