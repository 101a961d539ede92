// The analytics channel: queues before readiness, order, the three services' views of one
// event, failing events; and the desktop backends' events.jsonl.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/core/log.h"
#include "game/services/analytics.h"
#include "game/services/desktop_analytics.h"
#include "game/services/game_manager.h"
#include "support/fake_services.h"

namespace
{
// Follows logged events to the three services and to disk. Design events leave at once, while
// analytics events wait in a queue until the services are ready and are then sent on a frame, so
// the tests log, change readiness, and run a frame before looking. The fakes record what each
// service received, including the value that comes with a social event. The desktop backends are
// tested without the fixture: they share one event log, which writes a JSON line per event when
// flushed.
class AnalyticsTest : public ::testing::Test, public ServicesFixture
{};

// A line that is not valid JSON throws and fails the test, so reading the file back also checks
// its format.
std::vector<nlohmann::json> ReadLines(const std::string& path)
{
    std::vector<nlohmann::json> out;
    std::istringstream in(ReadText(path));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}
} // namespace

TEST_F(AnalyticsTest, QueuedEventsArriveInOrderOnceReady)
{
    Analytics::LogEvent("level_1_home");
    Analytics::LogEvent("ad_rw_clicked", "place", "shop");
    Analytics::LogEvent("level_1_start");
    Frame();
    EXPECT_TRUE(analytics->events.empty()) << "not ready: queued";
    EXPECT_TRUE(social->events.empty());
    EXPECT_EQ(game->designEvents, (std::vector<std::string>{"level_1_home", "ad_rw_clicked", "level_1_start"}))
        << "design events go at once";

    // Analytics waits for the services and social for its own initialization, so both are set
    // before the queues can empty.
    GameManager::SetServicesReady(true);
    social->initialized = true;
    // Logged in the frame readiness arrives: it goes at once, before the older queued events.
    Analytics::LogEvent("level_1_finish");
    Frame();
    EXPECT_EQ(analytics->Names(),
              (std::vector<std::string>{"level_1_finish", "level_1_home", "ad_rw_clicked", "level_1_start"}));
    EXPECT_EQ(analytics->events[2].params, (std::vector<AnalyticsParameter>{{"place", "shop"}}));
    ASSERT_EQ(social->events.size(), 4u);
    // The value depends on the path: an event without parameters that is logged while ready
    // carries none, whereas one that was queued or has a parameter carries 1.
    EXPECT_EQ(social->events[0], (RecordedEvent{"level_1_finish", {}, std::nullopt})) << "no value while ready";
    EXPECT_EQ(social->events[1], (RecordedEvent{"level_1_home", {}, 1.f})) << "queued events sum 1";
    EXPECT_EQ(social->events[2], (RecordedEvent{"ad_rw_clicked", {{"place", "shop"}}, 1.f}));
    EXPECT_EQ(Analytics::Instance()->QueuedAnalyticsEvents(), 0u);
}

// The same call looks different to each service: analytics gets the parameter without a value,
// social gets both, and the design event is only the name.
TEST_F(AnalyticsTest, OneEventWithAParameterAsEachServiceSeesIt)
{
    GameManager::SetServicesReady(true);
    social->initialized = true;
    Analytics::LogEvent("ad_rw_shown", "place", "x");
    EXPECT_EQ(analytics->events, (std::vector<RecordedEvent>{{"ad_rw_shown", {{"place", "x"}}, std::nullopt}}));
    EXPECT_EQ(social->events, (std::vector<RecordedEvent>{{"ad_rw_shown", {{"place", "x"}}, 1.f}}));
    EXPECT_EQ(game->designEvents, (std::vector<std::string>{"ad_rw_shown"}));
    EXPECT_TRUE(game->initialized);
}

// Each service's readiness stands alone. Social is initialized and receives all 50 events, while
// the analytics queue keeps every one of them over 50 frames.
TEST_F(AnalyticsTest, NeverReadyKeepsQueueingWithoutTouchingTheOthers)
{
    social->initialized = true;
    for (int i = 0; i < 50; ++i) {
        Analytics::LogEvent("e" + std::to_string(i));
        Frame();
    }
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_EQ(Analytics::Instance()->QueuedAnalyticsEvents(), 50u);
    EXPECT_EQ(social->events.size(), 50u);
    EXPECT_EQ(game->designEvents.size(), 50u);
}

// The failing event is dropped, not retried, and "c" behind it still arrives. Once ready, events
// skip the queue, so the second "bad" shows that the direct path catches the exception as well.
TEST_F(AnalyticsTest, AFailingEventIsLoggedAndTheRestGoOn)
{
    analytics->throwOn = "bad";
    Analytics::LogEvent("a");
    Analytics::LogEvent("bad");
    Analytics::LogEvent("c");
    GameManager::SetServicesReady(true);
    engine::LogCapture log;
    Frame();
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "analytics exception: service rejected bad"));
    Analytics::LogEvent("bad");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST(DesktopAnalyticsBackends, WriteJsonLinesToTheDataFolder)
{
    TempDataDir dir;
    auto log = std::make_shared<DesktopEventLog>(dir.File("events.jsonl"));
    DesktopAnalytics analytics(log);
    DesktopSocial social(log);
    DesktopGameAnalytics design(log);
    // Leaves no trace in the file, which is why four lines are expected below and not five.
    analytics.LogEvent("dropped before collection is on");
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("level_3_start");
    // The quote and the line break have to be escaped in the file, or this one event would spread
    // over two lines and fail to parse.
    const std::vector<AnalyticsParameter> p{{"place", "shop \"main\"\n"}};
    analytics.LogEvent("ad_rw_clicked", p);
    const std::map<std::string, std::string> m{{"place", "x"}};
    social.LogAppEvent("ad_rw_clicked", 1.f, &m);
    design.NewDesignEvent("level_3_start");
    EXPECT_EQ(ReadText(dir.File("events.jsonl")), "") << "buffered until the frame's flush";
    log->Flush();
    const auto lines = ReadLines(dir.File("events.jsonl"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["channel"], "analytics");
    EXPECT_EQ(lines[0]["name"], "level_3_start");
    EXPECT_TRUE(lines[0]["params"].empty());
    EXPECT_FALSE(lines[0].contains("value"));
    EXPECT_GT(lines[0]["t"].get<double>(), 1.6e9) << "unix seconds";
    EXPECT_EQ(lines[1]["params"]["place"], "shop \"main\"\n");
    EXPECT_EQ(lines[2]["channel"], "social");
    EXPECT_EQ(lines[2]["value"], 1);
    EXPECT_EQ(lines[3]["channel"], "design");
    // Lines are appended across runs.
    DesktopEventLog again(dir.File("events.jsonl"));
    // A second log on the same path must add to the four lines already flushed, giving five, and
    // not start the file afresh.
    again.Append("design", "next run");
    again.Flush();
    EXPECT_EQ(ReadLines(dir.File("events.jsonl")).size(), 5u);
}

// The callback runs on another thread, so the result is passed through an atomic flag and the test
// polls for it.
TEST(DesktopAnalyticsBackends, DependencyCheckCompletesOnAnotherThread)
{
    TempDataDir dir;
    DesktopAnalytics analytics(std::make_shared<DesktopEventLog>(dir.File("events.jsonl")));
    std::atomic<bool> done{false};
    std::thread::id where;
    analytics.CheckDependenciesAsync([&](DependencyStatus s) {
        where = std::this_thread::get_id();
        // Set last, since the test thread reads the thread id once it sees this flag. Any other
        // status leaves it false.
        done = s == DependencyStatus::Available;
    });
    // Gives up after 1000 sleeps of a millisecond, so a callback that never comes fails the test
    // instead of hanging it.
    for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(done);
    EXPECT_NE(where, std::this_thread::get_id());
}
