// The ads overlay follows the house-ads network: countdown, close control once allowed, the
// player's close, and the banner strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/ads_overlay.h"
#include "game/services/house_ads.h"
#include "support/fake_services.h"

namespace
{
// Drives the overlay against a real house-ads network and checks what a player would see.
// Advancing frames moves the ad's clock, pumping the network delivers its events, and the
// following frame brings the overlay's widgets into line. The tests therefore request an ad, run
// some time, and then read the widgets. A last test measures the contrast of the overlay's texts
// from the colours the widgets hold.
struct OverlayTest : ::testing::Test, ServicesFixture
{
    OverlayTest()
    {
        // Without auto-close the ad stays up until the close button is pressed, which is what the
        // tests need to observe. Zero latency keeps loading within a few frames.
        HouseAdsOptions o;
        o.autoClose = false;
        o.loadLatency = 0;
        auto houseAds = std::make_unique<HouseAds>(o);
        // The raw pointer is taken before the move, since the service registry owns the network
        // from then on.
        network = houseAds.get();
        ServiceBackends::SetAds(std::move(houseAds));
        overlay = &world->CreateObject("AdsOverlay").AddComponent<AdsOverlay>();
        network->Init("key");
    }
    /// Frames of real time with the network's events delivered (the Ads singleton does it in the game).
    void Run(float seconds)
    {
        // Quarter-second steps: Run(0.5f) makes two frames, each followed by its events.
        for (float t = 0; t < seconds; t += 0.25f) {
            Frame(0.25f);
            network->Pump();
        }
        // One more frame lets the overlay take in whatever the last Pump delivered.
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
    // Runs past the five-second countdown, so the close button may appear while the ad itself
    // stays.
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

namespace
{
// Contrast ratio of two colours by their relative luminance (1 = none, 21 = black on white).
float Luminance(const engine::Color& c)
{
    // Undoes the sRGB curve, because luminance is a weighted sum of linear light: a channel of 0.5
    // becomes about 0.21, not 0.5.
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(const engine::Color& a, const engine::Color& b)
{
    const float la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21. The
    // lighter colour goes on top, so the argument order does not matter.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
const engine::Color& ImageColour(engine::SceneObject& o) { return o.GetComponent<engine::Image>()->color; }
const engine::Color& LabelColour(engine::Button& b)
{
    return b.transform().Find("Text")->Object().GetComponent<engine::Text>()->color;
}
} // namespace

TEST_F(OverlayTest, EveryTextStandsOutFromWhatItIsDrawnOn)
{
    // All of these are large bold type: 3:1 is the least that reads at a glance.
    struct Case
    {
        const char* what;
        engine::Color text, ground;
    };
    const Case cases[] = {
        {"countdown on the cover", overlay->countdown->color, ImageColour(*overlay->overlay)},
        {"title on the advert", overlay->title->color, ImageColour(overlay->adButton->gameObject())},
        {"close mark on its button", LabelColour(*overlay->closeButton),
         ImageColour(overlay->closeButton->gameObject())},
        {"banner line on the strip", LabelColour(*overlay->bannerButton),
         ImageColour(overlay->bannerButton->gameObject())},
    };
    // On a white ground, for instance, the text's luminance may be at most 0.3, as 1.05 / 0.35 =
    // 3.
    for (const Case& c : cases) EXPECT_GE(Contrast(c.text, c.ground), 3.f) << c.what;
}
