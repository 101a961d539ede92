// The whole game loop played by the autopilot: start-up, home, tap, race, result, next, again.
// One headless run of twelve races is watched from inside (a probe that outlives the reloads)
// and read back from the save and events.jsonl.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/content_unit.h"
#include "engine/core/find_objects.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/app/autoplay_run.h"
#include "game/app/cli_commands.h"
#include "game/app/leapriders_cli.h"
#include "game/data/data_test_support.h"
#include "game/data/profile.h"
#include "game/race/gameplay.h"
#include "game/services/ads.h"
#include "game/services/config.h"
#include "game/services/service_backends.h"
#include "game/services/service_hooks.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "game/util/singleton.h"
#include "support/game_run_test.h"
#include "support/scene_tree.h"

using testsupport::CountTree;

namespace
{
struct RaceSeen
{
    int level = 0;
    std::size_t live = 0;        ///< every live object, once the home screen of the race is up
    std::size_t outsideRace = 0; ///< live objects not in the race unit
};

struct AdSeen
{
    double time = 0;
    int playCount = 0;
    bool duringRace = false;
};

struct LoopLog
{
    std::vector<RaceSeen> races;
    std::vector<AdSeen> ads;
    double adsReadyAt = -1; ///< the pacing clock's start
    float firstCapping = 0, capping = 0;
    int gamesForInterstitial = 0;
};

/// Watches each race's home screen and each interstitial shown.
struct LoopProbe : engine::Component
{
    LoopLog* log = nullptr;
    int64_t race_ = 0;
    float lastAd_ = -1;

    void Update() override
    {
        const double now = engine::Time::RealtimeSinceStartup();
        Gameplay* gp = Gameplay::Instance();
        if (Ads* ads = Ads::Instance(); ads && ads->state == Ads::State::Initialized) {
            if (log->adsReadyAt < 0) {
                log->adsReadyAt = ads->lastInterstitialShowTime;
                lastAd_ = ads->lastInterstitialShowTime;
            } else if (ads->interstitialShown && ads->lastInterstitialShowTime != lastAd_) {
                lastAd_ = ads->lastInterstitialShowTime;
                log->ads.push_back({now, Profile::Instance()->PlayCount(), gp && gp->IsPlaying()});
            }
        }
        if (const Config* cfg = Config::Instance()) {
            log->firstCapping = cfg->FirstInterstitialCappingTime();
            log->capping = cfg->InterstitialCappingTime();
            log->gamesForInterstitial = cfg->GamesForInterstitial();
        }
        auto* sm = Ravo::SceneManager::Initialized ? Ravo::SceneManager::Instance() : nullptr;
        if (!gp || !gp->LevelData() || gp->InstanceId() == race_ || !sm || sm->Busy()) return;
        auto* home = dynamic_cast<Ravo::UIHome*>(sm->GetLoadedScene(Ravo::SceneID::Home));
        if (!home || !home->gameObject().ActiveInHierarchy()) return;
        race_ = gp->InstanceId();
        RaceSeen seen{Profile::Instance()->Level(), world().LiveObjectCount(), world().LiveObjectCount()};
        if (engine::ContentUnit* unit = gp->gameObject().Unit())
            for (engine::SceneObject* root : unit->RootObjects()) seen.outsideRace -= CountTree(root->transform());
        log->races.push_back(seen);
    }
};

class AutoplayLoop : public GameRunTest
{
protected:
    /// Names of the analytics channel's events, in order.
    std::vector<std::string> Events() const
    {
        std::istringstream in(ReadText(dir.File("events.jsonl")));
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j["channel"] == "analytics") names.push_back(j["name"].get<std::string>());
        }
        return names;
    }
    TempDataDir dir;
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::ptrdiff_t IndexOfPrefix(const std::vector<std::string>& v, const std::string& prefix)
{
    auto it = std::find_if(v.begin(), v.end(), [&](const std::string& s) { return StartsWith(s, prefix); });
    return it == v.end() ? -1 : it - v.begin();
}
} // namespace

TEST_F(AutoplayLoop, TwelveRacesInARowAdvanceTheSaveLogEachRaceInOrderPaceTheAdsAndLeakNothing)
{
    constexpr int kRaces = 12;
    LoopLog log;
    auto probe = [&log](engine::World& w) {
        auto& obj = w.CreateObject("loop probe");
        obj.AddComponent<LoopProbe>().log = &log;
        w.DontDestroyOnLoad(obj);
    };
    ASSERT_EQ(Run({"--headless", "--autoplay", "--races", std::to_string(kRaces), "--seed", "1", "--ads-fill", "1",
                   "--data-dir", dir.Path()},
                  {probe}),
              0);

    // The save: one level up per race.
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run({"profile", "--data-dir", dir.Path()}), 0);
    const auto saved = nlohmann::json::parse(testing::internal::GetCapturedStdout());
    EXPECT_EQ(saved["level"], kRaces + 1);
    EXPECT_EQ(saved["playCount"], kRaces);

    // Each race seen from its home screen, levels 1..12. After every reload the objects outside
    // the race unit are the same: the result screen joins the pool after the first race, then
    // nothing piles up. (The race unit itself differs with each level's track.)
    ASSERT_EQ(log.races.size(), std::size_t(kRaces));
    for (int i = 0; i < kRaces; ++i) EXPECT_EQ(log.races[i].level, i + 1);
    EXPECT_LE(log.races[0].outsideRace, log.races[1].outsideRace);
    for (int i = 1; i < kRaces; ++i) EXPECT_EQ(log.races[i].outsideRace, log.races[1].outsideRace) << "race " << i + 1;

    // Each race's events in order, inside its own stretch of the log.
    const std::vector<std::string> events = Events();
    std::vector<std::ptrdiff_t> homes;
    for (int level = 1; level <= kRaces; ++level) {
        const std::string L = "level_" + std::to_string(level) + "_";
        const std::ptrdiff_t home = IndexOfPrefix(events, L + "home");
        const std::ptrdiff_t start = IndexOfPrefix(events, L + "start");
        const std::ptrdiff_t pos = IndexOfPrefix(events, L + "finish_pos_");
        const std::ptrdiff_t time = IndexOfPrefix(events, L + "finish_time_");
        const std::ptrdiff_t fail = IndexOfPrefix(events, L + "finish_fail_");
        const std::ptrdiff_t complete = IndexOfPrefix(events, L + "complete");
        ASSERT_GE(home, 0) << L;
        EXPECT_LT(home, start) << L;
        EXPECT_LT(start, pos) << L;
        EXPECT_LT(pos, time) << L;
        EXPECT_LT(time, fail) << L;
        EXPECT_LT(fail, complete) << L << " (the last race's too: the run ends after its events)";
        if (!homes.empty()) {
            EXPECT_GT(home, homes.back()) << L;
        }
        homes.push_back(home);
        EXPECT_EQ(std::count(events.begin(), events.end(), L + "home"), 1) << L;
        EXPECT_EQ(std::count(events.begin(), events.end(), L + "start"), 1) << L;
    }
    EXPECT_EQ(IndexOfPrefix(events, "level_" + std::to_string(kRaces + 1) + "_start"), -1) << "quit before race 13";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!StartsWith(events[i], "level_")) continue;
        const int level = std::stoi(events[i].substr(6));
        ASSERT_GE(level, 1);
        ASSERT_LE(level, kRaces);
        EXPECT_GE(std::ptrdiff_t(i), homes[level - 1]) << events[i];
        if (level < kRaces) {
            EXPECT_LT(std::ptrdiff_t(i), homes[level]) << events[i];
        }
    }

    // Interstitials: only after a race's finish and before the next race's home screen.
    int shownEvents = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!StartsWith(events[i], "ad_fs_")) continue;
        shownEvents += events[i] == "ad_fs_shown";
        const auto before = std::find_if(events.rbegin() + std::ptrdiff_t(events.size() - i), events.rend(),
                                         [](const std::string& s) { return StartsWith(s, "level_"); });
        ASSERT_NE(before, events.rend()) << events[i] << " before any race";
        const int level = std::stoi(before->substr(6));
        const std::string L = "level_" + std::to_string(level) + "_";
        EXPECT_GT(std::ptrdiff_t(i), IndexOfPrefix(events, L + "finish_fail_")) << events[i] << " after " << *before;
        const auto after = std::find_if(events.begin() + std::ptrdiff_t(i), events.end(),
                                        [](const std::string& s) { return StartsWith(s, "level_"); });
        if (after != events.end()) {
            EXPECT_EQ(*after, "level_" + std::to_string(level + 1) + "_home") << events[i];
        }
    }

    // ... and as the pacing allows: the capping time since the last one, or enough races.
    ASSERT_FALSE(log.ads.empty()) << "twelve races outlast the capping times";
    EXPECT_EQ(shownEvents, int(log.ads.size()));
    double last = log.adsReadyAt;
    int lastPlays = 0;
    for (std::size_t k = 0; k < log.ads.size(); ++k) {
        const AdSeen& ad = log.ads[k];
        EXPECT_FALSE(ad.duringRace) << "ad " << k;
        const float cap = k == 0 ? log.firstCapping : log.capping;
        EXPECT_TRUE(ad.time - last >= cap || ad.playCount - lastPlays >= log.gamesForInterstitial)
            << "ad " << k << " " << ad.time - last << " s and " << ad.playCount - lastPlays << " races after the last";
        last = ad.time;
        lastPlays = ad.playCount;
    }
}

TEST_F(AutoplayLoop, RacesMustBeAPositiveCount)
{
    EXPECT_NE(Run({"--headless", "--autoplay", "--races", "0", "--data-dir", dir.Path()}), 0);
    EXPECT_NE(Run({"--headless", "--autoplay", "--races", "-3", "--data-dir", dir.Path()}), 0);
}

TEST_F(AutoplayLoop, ALoopThatStopsFinishingRacesQuitsAndFails)
{
    // A race of level 1 takes longer than the two seconds allowed here: the run gives up.
    auto impatient = [](engine::World& w) {
        for (AutoplayKeeper* keeper : w.FindObjectsOfType<AutoplayKeeper>(true)) keeper->stallSeconds = 2;
    };
    EXPECT_EQ(Run({"--headless", "--autoplay", "--races", "1", "--seed", "1", "--data-dir", dir.Path()}, {impatient}),
              1);
    EXPECT_EQ(Run({"--headless", "--frames", "3", "--data-dir", dir.Path()}), 0) << "the next run starts clean";
}

TEST_F(AutoplayLoop, SkillSetsHowWellTheAutopilotAims)
{
    // Level 7: twelve obstacles with holes. The best autopilot clears them all, the random one
    // does not, on the same seed.
    const auto failsAt = [this](const char* skill) {
        TempDataDir data;
        EXPECT_EQ(Run({"profile", "--data-dir", data.Path(), "--set", "level=7"}), 0);
        EXPECT_EQ(Run({"--headless", "--autoplay", "--skill", skill, "--seed", "2", "--data-dir", data.Path()}), 0);
        std::istringstream in(ReadText(data.File("events.jsonl")));
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            const std::string name = j["name"].get<std::string>();
            if (j["channel"] == "analytics" && StartsWith(name, "level_7_finish_fail_"))
                return std::stoi(name.substr(std::string("level_7_finish_fail_").size()));
        }
        ADD_FAILURE() << "no finish event at skill " << skill;
        return -1;
    };
    EXPECT_EQ(failsAt("1"), 0);
    EXPECT_GE(failsAt("0"), 3);

    EXPECT_NE(Run({"--headless", "--autoplay", "--skill", "1.5", "--data-dir", dir.Path()}), 0);
    EXPECT_NE(Run({"--headless", "--autoplay", "--skill", "-0.1", "--data-dir", dir.Path()}), 0);
}

TEST_F(AutoplayLoop, ARunWhoseSaveCannotBeWrittenFails)
{
    // A file where the data folder should be: nothing can be saved in it.
    const std::string notAFolder = dir.File("plain_file");
    std::ofstream(notAFolder) << "x";
    engine::LogCapture log;
    EXPECT_EQ(Run({"--headless", "--autoplay", "--races", "1", "--seed", "1", "--data-dir", notAFolder}), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "autoplay: the save could not be written"));
}

TEST_F(AutoplayLoop, AdvertsAndDialogsThatWaitForThePlayerAreClosedByTheAutopilot)
{
    // As in a window: an advert stays until its X is tapped. An interstitial after every race,
    // and the rating dialog on the home screen of level 100.
    WriteText(dir.File("remote_config.json"),
              R"({"games_for_interstitial": 1, "first_interstitial_capping_time": 0, "interstitial_capping_time": 0})");
    ASSERT_EQ(Run({"profile", "--data-dir", dir.Path(), "--set", "level=99"}), 0);
    auto windowLike = [](engine::World& w) {
        ServiceBackends::Options().ads.autoClose = false;
        for (AutoplayKeeper* keeper : w.FindObjectsOfType<AutoplayKeeper>(true)) keeper->stallSeconds = 120;
    };
    EXPECT_EQ(Run({"--headless", "--autoplay", "--races", "3", "--seed", "3", "--data-dir", dir.Path()}, {windowLike}),
              0);

    const std::vector<std::string> events = Events();
    // The first race ends inside the rewarded video's capping time; the second one is followed by an ad.
    EXPECT_GE(std::count(events.begin(), events.end(), "ad_fs_shown"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "rate_show_dialog"), 1);
    EXPECT_EQ(IndexOfPrefix(events, "rate_select_"), -1) << "closed without a rating";
    EXPECT_GE(IndexOfPrefix(events, "level_101_finish_pos_"), 0);
}

TEST_F(AutoplayLoop, AWindowThatLosesTheFocusGoesOnRacingForTheAutopilot)
{
    // The player of an autoplay run is the autopilot, which never leaves: no pause for the focus.
    auto unfocused = [](engine::World& w) {
        w.SetFocus(false);
        for (AutoplayKeeper* keeper : w.FindObjectsOfType<AutoplayKeeper>(true)) keeper->stallSeconds = 120;
    };
    EXPECT_EQ(Run({"--headless", "--autoplay", "--races", "2", "--seed", "1", "--data-dir", dir.Path()}, {unfocused}),
              0);
    EXPECT_TRUE(Ravo::UIGameplay::pauseWhenPlayerLeaves) << "the next game in the process pauses again";
}
