// The banner and "NO ADS" in the whole game played by the autopilot: with banner_enabled the
// house banner shows at the foot of the home and result screens and never over a race; a VIP
// bought in one run is restored in the next and gets neither interstitials nor the banner.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/core/world.h"
#include "game/data/data_test_support.h"
#include "game/data/profile.h"
#include "game/race/gameplay.h"
#include "game/services/ads_overlay.h"
#include "game/services/desktop_store.h"
#include "game/services/house_ads.h"
#include "game/services/no_ads.h"
#include "game/services/store_overlay.h"
#include "game/ui/scene_manager.h"
#include "support/game_run_test.h"

namespace
{
struct BannerLog
{
    int duringRace = 0, atHome = 0, atResult = 0; ///< frames the banner was on screen
    bool vipSeen = false;
};

/// Where the banner is on screen, frame by frame.
struct BannerProbe : engine::Component
{
    BannerLog* log = nullptr;
    void Update() override
    {
        if (Profile* p = Profile::Instance(); p && p->VIP()) log->vipSeen = true;
        const HouseAds* network = AdsOverlay::Network();
        if (!network || !network->BannerVisible()) return;
        const Gameplay* gp = Gameplay::Instance();
        auto* sm = Ravo::SceneManager::Initialized ? Ravo::SceneManager::Instance() : nullptr;
        auto shown = [sm](Ravo::SceneID id) {
            const Ravo::SceneBase* s = sm ? sm->GetLoadedScene(id) : nullptr;
            return s && s->gameObject().ActiveInHierarchy();
        };
        if (gp && gp->IsPlaying()) ++log->duringRace;
        if (shown(Ravo::SceneID::Home)) ++log->atHome;
        if (shown(Ravo::SceneID::Result)) ++log->atResult;
    }
};

/// At the first home screen, buys "NO ADS" and confirms in the store's sheet.
struct BuyVip : engine::Component
{
    int step = 0;
    void Update() override
    {
        auto* sm = Ravo::SceneManager::Initialized ? Ravo::SceneManager::Instance() : nullptr;
        const Ravo::SceneBase* home = sm ? sm->GetLoadedScene(Ravo::SceneID::Home) : nullptr;
        if (step == 0 && home && home->gameObject().ActiveInHierarchy()) {
            NoAds::Buy();
            step = 1;
        } else if (step == 1 && StoreOverlay::Store() && StoreOverlay::Store()->Pending()) {
            StoreOverlay::Store()->Answer(true);
            step = 2;
        }
    }
};

template <class C>
StartupHook Add(std::function<void(C&)> setUp)
{
    return [setUp](engine::World& w) {
        auto& obj = w.CreateObject("probe");
        setUp(obj.AddComponent<C>());
        w.DontDestroyOnLoad(obj);
    };
}

class AdsGame : public GameRunTest
{
protected:
    int Count(const TempDataDir& d, const std::string& name) const
    {
        std::istringstream in(ReadText(d.File("events.jsonl")));
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            n += j["channel"] == "analytics" && j["name"] == name;
        }
        return n;
    }
    /// Remote values that show every ad pacing allows: the banner, an interstitial after every race.
    std::string EagerAds(const TempDataDir& d) const
    {
        const std::string path = d.File("eager.json");
        WriteText(path,
                  R"({"banner_enabled": true, "first_interstitial_capping_time": 0, "interstitial_capping_time": 0,
                            "interstitial_reward_capping_time": 0, "games_for_interstitial": 1})");
        return path;
    }
    int Play(const TempDataDir& d, int races, BannerLog& log)
    {
        return Run({"--headless", "--autoplay", "--races", std::to_string(races), "--seed", "1", "--ads-fill", "1",
                    "--remote-config", EagerAds(d), "--data-dir", d.Path()},
                   {Add<BannerProbe>([&log](BannerProbe& p) { p.log = &log; })});
    }
};
} // namespace

TEST_F(AdsGame, TheBannerShowsAtTheFootOfHomeAndResultAndNeverOverARace)
{
    TempDataDir d;
    BannerLog log;
    ASSERT_EQ(Play(d, 3, log), 0);
    EXPECT_EQ(log.duringRace, 0);
    EXPECT_GT(log.atHome, 0);
    EXPECT_GT(log.atResult, 0);
    EXPECT_GE(Count(d, "ad_bn_loaded"), 1);
    EXPECT_GE(Count(d, "ad_bn_shown"), 3);
    EXPECT_GE(Count(d, "ad_fs_shown"), 1) << "and the interstitials come as paced";
}

TEST_F(AdsGame, AVipBoughtInOneRunIsRestoredInTheNextAndSeesNoAds)
{
    TempDataDir d;
    ASSERT_EQ(Run({"--headless", "--autoplay", "--races", "1", "--seed", "1", "--data-dir", d.Path()},
                  {Add<BuyVip>([](BuyVip&) {})}),
              0);
    EXPECT_EQ(Count(d, "iap_purchase"), 1);
    EXPECT_NE(ReadText(d.File(DesktopStore::FileName)).find("no_ads"), std::string::npos);

    BannerLog log;
    ASSERT_EQ(Play(d, 3, log), 0);
    EXPECT_TRUE(log.vipSeen) << "restored at start-up";
    EXPECT_EQ(Count(d, "iap_restored"), 1);
    EXPECT_EQ(log.atHome + log.atResult + log.duringRace, 0) << "no banner for a VIP";
    EXPECT_EQ(Count(d, "ad_bn_shown"), 0);
    EXPECT_EQ(Count(d, "ad_fs_shown"), 0) << "no interstitial for a VIP";
}
