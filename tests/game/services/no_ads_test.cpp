// "NO ADS": the desktop store asks the player to confirm and keeps what was bought outside the
// save file; a purchase or a restore makes the player VIP, announced on the event bus, and a
// VIP gets no interstitial and no banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/data_file.h"
#include "game/data/event_manager.h"
#include "game/data/profile.h"
#include "game/services/ads.h"
#include "game/services/config.h"
#include "game/services/desktop_store.h"
#include "game/services/game_manager.h"
#include "game/services/no_ads.h"
#include "support/fake_services.h"

namespace
{
/// The damaged purchases files moved aside in the folder ("purchases.json.bad.<time>").
std::vector<std::string> DamagedCopies(const std::string& folder)
{
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test. The live purchases file lacks the ".bad." part and is skipped.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(std::string(DesktopStore::FileName) + ".bad.", 0) == 0)
            out.push_back(e.path().string());
    return out;
}

// Drives the store alone, without NoAds or the event bus, so each test calls Pump itself and sees
// exactly when a result is delivered.
class DesktopStoreTest : public ::testing::Test
{
protected:
    // Must stay above the store: members are initialised in the order they are declared, and the
    // store's path is taken from this folder.
    TempDataDir dir;
    DesktopStore store{dir.File(DesktopStore::FileName)};
};

// A purchase takes three steps: Purchase leaves it pending, Answer records the player's choice,
// and Pump runs the callback. Checking between the steps proves that neither of the first two
// delivers a result on its own.
TEST_F(DesktopStoreTest, APurchaseWaitsForThePlayerAndIsKeptOnlyWhenConfirmed)
{
    std::vector<PurchaseResult> got;
    store.Purchase("no_ads", [&](PurchaseResult r) { got.push_back(r); });
    // An assertion rather than an expectation, because the next line dereferences the pending
    // purchase.
    ASSERT_TRUE(store.Pending());
    EXPECT_EQ(store.Pending()->product.price, "$2.99");
    store.Pump();
    EXPECT_TRUE(got.empty()) << "nothing happens until the player answers";

    store.Answer(false);
    EXPECT_TRUE(got.empty()) << "the outcome arrives on the next pump";
    store.Pump();
    EXPECT_EQ(got, std::vector<PurchaseResult>{PurchaseResult::Cancelled});
    EXPECT_FALSE(engine::FileExists(store.Path())) << "a cancelled purchase keeps nothing";

    // The cancelled purchase must have freed the store, or this second one would be refused as
    // busy.
    store.Purchase("no_ads", [&](PurchaseResult r) { got.push_back(r); });
    store.Answer(true);
    store.Pump();
    EXPECT_EQ(got.back(), PurchaseResult::Purchased);
    std::vector<std::string> restored;
    // This store shares no memory with the first, only the path, so the ids it restores can have
    // come only from disk.
    DesktopStore later(store.Path()); // another run of the game
    later.Restore([&](std::vector<std::string> ids) { restored = std::move(ids); });
    later.Pump();
    EXPECT_EQ(restored, std::vector<std::string>{"no_ads"});
}

// The first request stays pending, and the two after it fail without disturbing it. Answer is not
// called here, so the first callback must not have run by the end.
TEST_F(DesktopStoreTest, ABusyStoreOrAnUnknownProductFails)
{
    std::vector<PurchaseResult> got;
    store.Purchase("no_ads", [&](PurchaseResult r) { got.push_back(r); });
    store.Purchase("no_ads", [&](PurchaseResult r) { got.push_back(r); });
    {
        // The capture lives only in this block, so the error it finds must have been logged by the
        // request for the unknown product.
        engine::LogCapture log;
        store.Purchase("gold_pack", [&](PurchaseResult r) { got.push_back(r); });
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "gold_pack"));
    }
    store.Pump();
    // Exactly two results for three requests: a third entry would mean the pending purchase had
    // been settled without an answer.
    EXPECT_EQ(got, (std::vector<PurchaseResult>{PurchaseResult::Failed, PurchaseResult::Failed}));
    EXPECT_TRUE(store.Pending()) << "the first purchase still waits for its answer";
}

// The text is valid JSON, but the number 7 in the list of ids makes the whole file count as
// damaged. The readable "no_ads" beside it is therefore not restored either, only preserved in the
// copy.
TEST_F(DesktopStoreTest, ADamagedPurchasesFileIsReportedKeptAsideAndRestoresNothing)
{
    WriteText(store.Path(), "{\"products\": [\"no_ads\", 7]}");
    engine::LogCapture log;
    // Starts non-empty so that the check for an empty list also proves the callback ran; an empty
    // start would pass even if no answer came.
    std::vector<std::string> restored{"x"};
    store.Restore([&](std::vector<std::string> ids) { restored = std::move(ids); });
    store.Pump();
    EXPECT_TRUE(restored.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, DesktopStore::FileName));
    const std::vector<std::string> copies = DamagedCopies(dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadText(copies[0]), "{\"products\": [\"no_ads\", 7]}") << "nothing is lost";
    EXPECT_FALSE(engine::FileExists(store.Path()));
}

// The two files are damaged one right after the other, so the names given to the copies must
// differ even when the moves happen almost at the same time.
TEST_F(DesktopStoreTest, EveryDamagedPurchasesFileIsKeptNotOnlyTheLast)
{
    // One ".bad" slot lost the first damaged file's purchases to the second.
    const std::string damaged[] = {"{\"products\": [\"no_ads\", 7]}", "not JSON at all"};
    for (const std::string& text : damaged) {
        // The round before has moved its file away, so this creates a new file at the same path
        // and does not overwrite the earlier text.
        WriteText(store.Path(), text);
        store.Restore([](std::vector<std::string>) {});
        store.Pump();
    }
    std::vector<std::string> kept;
    for (const std::string& copy : DamagedCopies(dir.Path())) kept.push_back(ReadText(copy));
    std::vector<std::string> expected(std::begin(damaged), std::end(damaged));
    // Directory iteration has no defined order, so both lists are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

// Tells an unreadable path from damaged content. Damaged content is moved aside and selling can go
// on; here nothing may be moved or replaced, and a confirmed purchase must fail because it could
// not be remembered for the next run.
TEST_F(DesktopStoreTest, APurchasesFileThatCannotBeReadIsLeftAloneAndNeverWrittenOver)
{
    // A folder stands where the file should be: read errors, not a damaged file.
    std::filesystem::create_directories(store.Path());
    // A file inside gives the test something to find afterwards: a folder deleted and made again
    // would still be a folder, but this text would be gone.
    WriteText(store.Path() + "/inside", "the player's");
    engine::LogCapture log;
    std::vector<std::string> restored{"x"};
    store.Restore([&](std::vector<std::string> ids) { restored = std::move(ids); });
    store.Pump();
    EXPECT_TRUE(restored.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, DesktopStore::FileName));
    std::vector<PurchaseResult> got;
    store.Purchase("no_ads", [&](PurchaseResult r) { got.push_back(r); });
    // The player agrees, so the failure below can come only from keeping the purchase, not from a
    // refusal.
    store.Answer(true);
    store.Pump();
    EXPECT_EQ(got, std::vector<PurchaseResult>{PurchaseResult::Failed}) << "a purchase that cannot be kept is not sold";
    EXPECT_TRUE(std::filesystem::is_directory(store.Path()));
    EXPECT_EQ(ReadText(store.Path() + "/inside"), "the player's");
    EXPECT_TRUE(DamagedCopies(dir.Path()).empty()) << "nothing moved";
}

// Runs NoAds against the real desktop store and event bus, with the fake game analytics and ad SDK
// of the base fixture recording what reaches them.
class NoAdsTest : public ::testing::Test, public ServicesFixture
{
protected:
    void SetUp() override
    {
        GameManager::SetServicesReady(true);
        profile = Profile::Instance();
        config = Config::Instance();
        ads = Ads::Instance();
        bus = EventManager::Instance();
        auto s = std::make_unique<DesktopStore>(dir.File(DesktopStore::FileName));
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. The
        // backends own the store from then on, and the pointer is good only while that store stays
        // installed.
        store = s.get();
        ServiceBackends::SetStore(std::move(s));
        bus->Subscribe(EventType::VipChanged, EventHandler(&OnVip));
        // The counter is static, so it outlives each test and has to start again from zero here.
        // lastVip is not reset, so it means something only once the counter is above zero.
        vipAnnounced = 0;
    }
    // Static because it is subscribed as a plain function, which has no fixture object to write
    // to; that is why the two results are static too.
    static void OnVip(const std::any& data)
    {
        ++vipAnnounced;
        // The cast throws std::bad_any_cast unless the event carries exactly a bool, so a changed
        // payload type fails the test.
        lastVip = std::any_cast<bool>(data);
    }
    // The pump comes first, because the store's outcome is what makes NoAds announce the VIP; the
    // dispatches then carry that event to its subscribers.
    void Deliver()
    {
        store->Pump();
        for (int i = 0; i < 4; ++i) bus->Dispatch();
    }
    // Counts exact names over the whole test so far, not since the last check, so an expected 1
    // also means there was no earlier event of that name.
    int Count(const std::string& name) const
    {
        return int(std::count(game->designEvents.begin(), game->designEvents.end(), name));
    }

    Profile* profile = nullptr;
    Config* config = nullptr;
    Ads* ads = nullptr;
    EventManager* bus = nullptr;
    DesktopStore* store = nullptr;
    static inline int vipAnnounced = 0;
    static inline bool lastVip = false;
};

// First brings the ads to a state where an interstitial and a banner are both allowed, then buys.
// The refusals afterwards can then be put down to the VIP flag alone.
TEST_F(NoAdsTest, ABoughtVipIsAnnouncedAndSilencesInterstitialsAndTheBanner)
{
    config->SetBannerEnabled(true);
    // With both capping times and the load delay at zero, no waiting time can be the reason an
    // interstitial is refused.
    config->SetFirstInterstitialCappingTime(0);
    config->SetInterstitialRewardedVideoCappingTime(0);
    ads->interstitialLoadDelayTime = 0;
    ads->Init();
    sdk->interstitialReady = true;
    sdk->listener->OnInterstitialAdReady();
    ads->ShowBanner();
    sdk->listener->OnBannerAdLoaded();
    // These must hold before the purchase, or the same checks turning false later would prove
    // nothing.
    ASSERT_TRUE(ads->CanShowInterstitial());
    ASSERT_EQ(sdk->displayBannerCalls, 1);

    NoAds::Buy();
    EXPECT_EQ(Count("iap_purchase_started"), 1);
    store->Answer(true);
    Deliver();
    EXPECT_TRUE(profile->VIP());
    EXPECT_EQ(vipAnnounced, 1);
    EXPECT_TRUE(lastVip);
    EXPECT_EQ(Count("iap_purchase"), 1);
    EXPECT_FALSE(ads->BannerRequested()) << "the banner came down";

    EXPECT_FALSE(ads->CanShowInterstitial());
    // Callers continue their flow from this callback, so it has to run exactly once even when no
    // ad is shown; otherwise a VIP would be stuck waiting.
    int released = 0;
    ads->ShowInterstitial([&] { ++released; });
    EXPECT_EQ(released, 1) << "the caller goes on at once";
    EXPECT_TRUE(sdk->shownInterstitials.empty());
    ads->ShowBanner();
    EXPECT_EQ(sdk->displayBannerCalls, 1) << "no banner for a VIP";
    EXPECT_FALSE(ads->CanShowBanner());
}

// Goes through cancel, empty restore, purchase and restore on one store, so each step also shows
// what the one before it left behind.
TEST_F(NoAdsTest, ACancelledPurchaseChangesNothingAndARestoreBringsTheVipBack)
{
    NoAds::Buy();
    store->Answer(false);
    Deliver();
    EXPECT_FALSE(profile->VIP());
    EXPECT_EQ(vipAnnounced, 0);

    // The cancelled purchase must have left nothing to restore, so this one finds no product and
    // the player stays without VIP.
    NoAds::Restore();
    Deliver();
    EXPECT_FALSE(profile->VIP()) << "nothing was bought";
    NoAds::Buy();
    store->Answer(true);
    Deliver();
    ASSERT_TRUE(profile->VIP());

    // As after a restart: the flag is memory only, the store remembers.
    profile->SetVIP(false);
    NoAds::Restore();
    Deliver();
    EXPECT_TRUE(profile->VIP());
    // Restore ran twice in this test, but only the second found a purchase, so an empty restore
    // sends no such event.
    EXPECT_EQ(Count("iap_restored"), 1);
    EXPECT_EQ(ReadText(profile->SavePath()).find("vip"), std::string::npos);
}
} // namespace
