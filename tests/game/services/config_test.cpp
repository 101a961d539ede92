// Remote configuration: defaults registered in order, values loaded after each completion
// (ad pacing started each time, once in effect), the desktop backend's file handling.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/log.h"
#include "game/services/ads.h"
#include "game/services/config.h"
#include "game/services/desktop_remote_config.h"
#include "game/services/remote_config_parser.h"
#include "support/fake_services.h"

namespace
{
// The fake backend completes nothing by itself. A test calls defaultsDone or fetchDone when it
// wants a completion, then runs a frame to have the values loaded.
class ConfigTest : public ::testing::Test, public ServicesFixture
{};

/// Real desktop backend over files of the temporary data folder.
class DesktopConfigTest : public ::testing::Test, public ServicesFixture
{
protected:
    // Call this before Config's Init, which hands its defaults to the installed backend. Ownership
    // moves to ServiceBackends; the returned pointer only observes and dies with the backend.
    DesktopRemoteConfig* UseDesktop()
    {
        auto d = std::make_unique<DesktopRemoteConfig>(dir.File("remote_config.json"),
                                                       dir.File("remote_config_active.json"));
        DesktopRemoteConfig* p = d.get();
        ServiceBackends::SetRemoteConfig(std::move(d));
        return p;
    }
    /// Lets the backend finish its thread's work, then the frame load what it reports. Both
    /// completions may land before one frame: then the values load once, already fetched.
    void RunUntilLoaded(DesktopRemoteConfig* backend)
    {
        backend->WaitForPendingWork();
        Frame();
        Frame();
        // A fatal failure here leaves just this helper, and the calling test carries on with its
        // own checks.
        ASSERT_EQ(Config::Instance()->GetState(), Config::State::Fetched);
        ASSERT_GE(Config::Instance()->LoadCount(), 1);
    }
};
} // namespace

TEST_F(ConfigTest, DefaultsAreRegisteredInTableOrderWithTheirTypes)
{
    Config* c = Config::Instance();
    c->SetInterstitialCappingTime(45); // the current value is what gets registered
    c->SetMediationAppKey("ignored");  // the key registers the build constant
    c->Init();
    EXPECT_EQ(c->GetState(), Config::State::Initializing);
    // Order and value type are both part of the comparison, hence the explicit int64_t and
    // std::string: a whole number registered as a double would not match.
    const RemoteDefaults want{
        {"ironsource_id", std::string(Config::DEFAULT_APP_KEY)},
        {"interstitial_capping_time", 45.0},
        {"interstitial_reward_capping_time", 20.0},
        {"first_interstitial_capping_time", 30.0},
        {"interstitial_as_rewarded_video", false},
        {"games_for_interstitial", int64_t(10)},
        {"games_for_rating", int64_t(100)},
        {"reward_multiplier", int64_t(5)},
        {"banner_enabled", false},
    };
    EXPECT_EQ(remote->defaults, want);
    c->Init();
    EXPECT_EQ(remote->setDefaultsCalls, 1) << "a second Init does nothing";
}

TEST_F(ConfigTest, LoadsTwiceAndStartsAdPacingOnce)
{
    Config* c = Config::Instance();
    Frame();
    EXPECT_EQ(c->LoadCount(), 0) << "nothing before Init";
    c->Init();
    Frame();
    EXPECT_EQ(c->LoadCount(), 0) << "nothing before the defaults are registered";
    // Completion from another thread, as an SDK does it.
    std::thread([this] { remote->defaultsDone(); }).join();
    // The completion changes the state at once, on its own thread; loading the values waits for
    // the next frame on the main loop.
    EXPECT_EQ(c->GetState(), Config::State::Initialized);
    Frame();
    EXPECT_EQ(c->LoadCount(), 1);
    EXPECT_EQ(Ads::Instance()->state, Ads::State::Initialized);
    EXPECT_EQ(sdk->initCalls, 1);
    Frame();
    EXPECT_EQ(c->LoadCount(), 1) << "the step is off until the next completion";

    // Changed before the completion is reported, because the load that follows is what reads them.
    // Until then Config keeps the values of its first load.
    remote->active["interstitial_capping_time"] = 90.0;
    remote->active["games_for_interstitial"] = int64_t(3);
    remote->active["ironsource_id"] = std::string("fetchedkey");
    std::thread([this] { remote->fetchDone(false); }).join(); // a failed fetch counts as well
    EXPECT_EQ(c->GetState(), Config::State::Fetched);
    Frame();
    EXPECT_EQ(c->LoadCount(), 2);
    EXPECT_EQ(c->InterstitialCappingTime(), 90.f);
    EXPECT_EQ(c->GamesForInterstitial(), 3);
    EXPECT_EQ(sdk->initCalls, 1) << "Ads.Init accepts the second call and does nothing";
    EXPECT_EQ(sdk->appKey, Config::DEFAULT_APP_KEY) << "a fetched key waits for the next start";
    // Config holds the new key while the SDK keeps the one it was started with.
    EXPECT_EQ(c->MediationAppKey(), "fetchedkey");
}

TEST_F(ConfigTest, WholeNumbersBeyondIntStopAtItsEnds)
{
    Config* c = Config::Instance();
    c->Init();
    // The low 32 bits of 2^40 are all zero, so a plain narrowing would turn both values into 0.
    // They have to stop at the limits of int instead.
    remote->active["games_for_interstitial"] = int64_t(1) << 40;
    remote->active["games_for_rating"] = -(int64_t(1) << 40);
    remote->defaultsDone();
    Frame();
    EXPECT_EQ(c->GamesForInterstitial(), std::numeric_limits<int>::max());
    EXPECT_EQ(c->GamesForRating(), std::numeric_limits<int>::min());
}

TEST_F(DesktopConfigTest, FetchedValuesApplyAndBadOnesAreLoggedAndIgnored)
{
    // Whole and fractional numbers both suit a floating-point setting, and 2.0 suits a
    // whole-number one. A string for a number, 1 for a bool and a number for a string do not, and
    // the last key has no default to give it a type.
    WriteText(dir.File("remote_config.json"), R"({
        "interstitial_capping_time": 75,
        "first_interstitial_capping_time": 12.5,
        "games_for_interstitial": "seven",
        "banner_enabled": true,
        "interstitial_as_rewarded_video": 1,
        "reward_multiplier": 2.0,
        "ironsource_id": 1234,
        "made_up_key": 3
    })");
    auto* backend = UseDesktop();
    // Captures from before Init, since the warnings come while the backend reads the file.
    engine::LogCapture log;
    Config::Instance()->Init();
    RunUntilLoaded(backend);
    Config* c = Config::Instance();
    EXPECT_EQ(c->InterstitialCappingTime(), 75.f);
    EXPECT_EQ(c->FirstInterstitialCappingTime(), 12.5f);
    EXPECT_TRUE(c->BannerEnabled());
    EXPECT_EQ(c->RewardMultiplier(), 2);
    // A bad entry is dropped on its own; the good ones in the same file still apply.
    EXPECT_EQ(c->GamesForInterstitial(), 10) << "wrong type: default";
    EXPECT_FALSE(c->InterstitialAsRewadedVideo());
    EXPECT_EQ(c->MediationAppKey(), Config::DEFAULT_APP_KEY);
    for (const char* k : {"games_for_interstitial", "interstitial_as_rewarded_video", "ironsource_id", "made_up_key"})
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, k)) << k;
    EXPECT_EQ(Ads::Instance()->state, Ads::State::Initialized);
}

TEST_F(DesktopConfigTest, MissingOrMalformedFileLeavesTheDefaults)
{
    // The empty text stands for no file at all and must stay first, as no pass deletes the file a
    // former one wrote. The others are a truncated object and two valid JSON values that aren't
    // objects.
    for (const char* text : {"", "{\"interstitial_capping_time\": 75", "[1,2,3]", "null"}) {
        SCOPED_TRACE(text);
        // Each pass starts the game afresh. Without this Config would still be Fetched from the
        // pass before, and its Init would do nothing.
        ServiceBackends::Reset();
        world.reset();
        ResetAllSingletonsForTests();
        world = std::make_unique<engine::World>();
        ServiceBackends::SetAds(std::make_unique<ManualAds>());
        if (*text) WriteText(dir.File("remote_config.json"), text);
        auto* backend = UseDesktop();
        Config::Instance()->Init();
        RunUntilLoaded(backend);
        // The cut-off file does contain 75, so 60 shows that nothing is taken from a document that
        // fails to parse.
        EXPECT_EQ(Config::Instance()->InterstitialCappingTime(), 60.f);
        EXPECT_EQ(Config::Instance()->GamesForRating(), 100);
        EXPECT_EQ(Ads::Instance()->state, Ads::State::Initialized) << "ad pacing starts anyway";
    }
}

TEST_F(DesktopConfigTest, ActivatedValuesAreKeptForTheNextRun)
{
    WriteText(dir.File("remote_config.json"), R"({"games_for_rating": 40, "interstitial_capping_time": 33})");
    auto* backend = UseDesktop();
    Config::Instance()->Init();
    RunUntilLoaded(backend);
    EXPECT_EQ(Config::Instance()->GamesForRating(), 40);

    // Next run, no network (no file): the values activated before are active once the defaults
    // are registered, before any fetch.
    std::filesystem::remove(dir.File("remote_config.json"));
    ServiceBackends::Reset();
    DesktopRemoteConfig next(dir.File("remote_config.json"), dir.File("remote_config_active.json"));
    // These defaults differ from the kept 40 and 33, so reading the kept values proves that they
    // win over defaults.
    next.SetDefaultsAsync({{"games_for_rating", int64_t(100)}, {"interstitial_capping_time", 60.0}}, [] {});
    next.WaitForPendingWork();
    EXPECT_EQ(next.GetLong("games_for_rating"), 40);
    EXPECT_EQ(next.GetDouble("interstitial_capping_time"), 33.0);
    // Starts as true so that a callback which never runs fails the check below.
    bool fetched = true;
    next.FetchAndActivateAsync([&](bool ok) { fetched = ok; });
    next.WaitForPendingWork();
    EXPECT_FALSE(fetched) << "no file: the fetch fails";
    EXPECT_EQ(next.GetLong("games_for_rating"), 40) << "and the kept values stay active";

    // The whole game on the next run: same values.
    world.reset();
    ResetAllSingletonsForTests();
    world = std::make_unique<engine::World>();
    ServiceBackends::SetAds(std::make_unique<ManualAds>());
    backend = UseDesktop();
    Config::Instance()->Init();
    RunUntilLoaded(backend);
    EXPECT_EQ(Config::Instance()->GamesForRating(), 40);
    EXPECT_EQ(Config::Instance()->InterstitialCappingTime(), 33.f);
}

TEST(RemoteConfigParser, TypesFollowTheDefaults)
{
    const RemoteDefaults defaults{{"s", std::string("d")}, {"f", 1.0}, {"b", false}, {"i", int64_t(1)}};
    struct Case
    {
        const char* json;
        std::size_t accepted;
        std::size_t problems;
    };
    // Accepted values and problems add up to the number of keys. 4.0 passes as a whole number, 2.5
    // does not; 2^64 - 1 is too large for int64_t, while -2^63 just fits. 1e300 is refused for the
    // whole number, yet -1e300 is a fine double. Null and unknown keys count as problems.
    const Case cases[] = {
        {R"({"s":"x","f":2,"b":true,"i":3})", 4, 0},     {R"({"f":2.5,"i":4.0})", 2, 0},
        {R"({"s":1,"f":"2","b":"true","i":2.5})", 0, 4}, {R"({"i":18446744073709551615})", 0, 1},
        {R"({"i":-9223372036854775808})", 1, 0},         {R"({"i":1e300,"f":-1e300})", 1, 1},
        {R"({"zz":1,"s":null,"f":[1],"b":{}})", 0, 4},   {R"({})", 0, 0},
    };
    for (const Case& c : cases) {
        const auto r = ParseRemoteConfig(c.json, defaults);
        // Problems with single values do not fail the document; ok tells only whether it could be
        // read as an object.
        EXPECT_TRUE(r.ok) << c.json;
        EXPECT_EQ(r.values.size(), c.accepted) << c.json;
        EXPECT_EQ(r.problems.size(), c.problems) << c.json;
    }
    // These fail as a whole: empty or cut text, a root that isn't an object, a surplus brace,
    // invalid UTF-8, and 1e400, which is beyond the range of a double.
    for (const char* bad : {"", "{", "[]", "\"text\"", "{\"a\":1}}", "\xff", "{\"f\":1e400}"})
        EXPECT_FALSE(ParseRemoteConfig(bad, defaults).ok) << bad;
}
