// The ads overlay follows the house-ads network: countdown, close control once allowed, the
// player's close, and the banner strip.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/services/ads_overlay.h"
#include "game/services/fake_services.h"
#include "game/services/house_ads.h"

namespace
{
struct OverlayTest : ::testing::Test, ServicesFixture
{
    OverlayTest()
    {
        HouseAdsOptions o;
        o.autoClose = false;
        o.loadLatency = 0;
        auto houseAds = std::make_unique<HouseAds>(o);
        network = houseAds.get();
        ServiceBackends::SetAds(std::move(houseAds));
        overlay = &world->CreateObject("AdsOverlay").AddComponent<AdsOverlay>();
        network->Init("key");
    }
    /// Frames of real time with the network's events delivered (the Ads singleton does it in the game).
    void Run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.25f) {
            Frame(0.25f);
            network->Pump();
        }
        Frame();
    }
    HouseAds* network = nullptr;
    AdsOverlay* overlay = nullptr;
};
} // namespace

TEST_F(OverlayTest, InterstitialCountsDownThenThePlayerClosesIt)
{
    network->LoadInterstitial();
    Run(0.5f);
    ASSERT_TRUE(network->IsInterstitialReady());
    EXPECT_FALSE(overlay->overlay->ActiveSelf());
    network->ShowInterstitial("next_level");
    network->Pump();
    Frame();
    EXPECT_TRUE(overlay->overlay->ActiveSelf());
    EXPECT_EQ(overlay->title->text, "Advertisement");
    EXPECT_NE(overlay->countdown->text.find("Closes in 5"), std::string::npos) << overlay->countdown->text;
    EXPECT_FALSE(overlay->closeButton->gameObject().ActiveSelf());
    Run(5.5f);
    EXPECT_TRUE(overlay->overlay->ActiveSelf()) << "stays until the player closes it";
    EXPECT_TRUE(overlay->closeButton->gameObject().ActiveSelf());
    overlay->closeButton->onClick.Invoke();
    Run(0.25f);
    EXPECT_FALSE(overlay->overlay->ActiveSelf());
}

TEST_F(OverlayTest, BannerStripShowsWhenTheNetworkShowsIt)
{
    network->LoadBanner();
    Run(0.5f);
    network->DisplayBanner();
    Run(0.25f);
    EXPECT_TRUE(overlay->banner->ActiveSelf());
    network->HideBanner();
    Run(0.25f);
    EXPECT_FALSE(overlay->banner->ActiveSelf());
}
