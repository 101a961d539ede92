// The banner as the screens ask for it: shown only while a screen wants it, never while a race
// is on (also when it finishes loading late), and every control of the home and result
// screens lies above its strip on every phone shape.
#include <gtest/gtest.h>

#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "game/services/ads.h"
#include "game/services/ads_overlay.h"
#include "game/services/config.h"
#include "game/services/game_manager.h"
#include "tests/game/ui/screen_test_world.h"

using namespace screentest;

namespace
{
class BannerRequests : public ::testing::Test, public ServicesFixture
{
protected:
    void SetUp() override
    {
        GameManager::SetServicesReady(true);
        Config::Instance()->SetBannerEnabled(true);
        ads = Ads::Instance();
        ads->Init();
    }
    Ads* ads = nullptr;
};

TEST_F(BannerRequests, ABannerThatLoadsAfterItsScreenHasGoneIsNotShown)
{
    ads->ShowBanner(); // the home screen asks; the banner starts loading
    ASSERT_EQ(sdk->loadBannerCalls, 1);
    ads->HideBanner(); // the home screen goes (to the shop)
    sdk->listener->OnBannerAdLoaded();
    EXPECT_EQ(sdk->displayBannerCalls, 0);
    ads->ShowBanner(); // the next screen that wants it
    EXPECT_EQ(sdk->displayBannerCalls, 1);
}

TEST_F(BannerRequests, NoBannerWhileARaceIsOnEvenWhenItLoadsThen)
{
    ads->ShowBanner();
    ads->SetInterstitialAllowed(false); // the race starts
    sdk->listener->OnBannerAdLoaded();
    EXPECT_EQ(sdk->displayBannerCalls, 0);
    ads->ShowBanner();
    EXPECT_EQ(sdk->displayBannerCalls, 0) << "asked for during the race";
    ads->SetInterstitialAllowed(true); // the finish
    ads->ShowBanner();
    EXPECT_EQ(sdk->displayBannerCalls, 1);
    ads->SetInterstitialAllowed(false);
    EXPECT_FALSE(ads->BannerRequested()) << "the next race takes it down";
}

struct Shape
{
    const char* name;
    int width, height;
};
const Shape kShapes[] = {
    {"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"9:20", 1080, 2400}, {"9:21", 1080, 2520}, {"3:4", 1536, 2048},
};

class BannerLayout : public ScreenWorld
{
protected:
    void TearDown() override
    {
        engine::Screen::SetSize(1080, 1920);
        ScreenWorld::TearDown();
    }
};

TEST_F(BannerLayout, EveryControlOfHomeAndResultStaysAboveTheBannerStrip)
{
    StartUp(); // the start-up unit makes the ads overlay with its strip
    const AdsOverlay* overlay = world->FindObjectOfType<AdsOverlay>(true);
    ASSERT_TRUE(overlay);
    sm->OpenScene(SceneID::Home);
    sm->OpenScene(SceneID::Result);
    Frames(60);
    for (SceneID id : {SceneID::Home, SceneID::Result}) {
        engine::SceneObject& root = ScreenObject(id);
        const std::string unit = root.Name();
        for (const Shape& s : kShapes) {
            engine::Screen::SetSize(s.width, s.height);
            Frames(2);
            // The strip sits on the screen's foot, kBannerHeight units of its canvas high.
            const auto* strip = overlay->banner->GetComponent<engine::RectLayout>();
            const auto* canvas = overlay->banner->GetComponentInParent<engine::Canvas>();
            ASSERT_TRUE(strip && canvas);
            EXPECT_EQ(strip->OffsetMin().y, 0);
            EXPECT_EQ(strip->anchorMin.y, 0);
            EXPECT_EQ(strip->sizeDelta.y, AdsOverlay::kBannerHeight);
            const float top = AdsOverlay::kBannerHeight * canvas->ScaleFactor();
            const auto buttons = root.GetComponentsInChildren<engine::Button>(true);
            EXPECT_GE(buttons.size(), unit == "Home" ? 3u : 2u) << unit;
            for (engine::Button* b : buttons) {
                const engine::Rect r = b->gameObject().GetComponent<engine::RectLayout>()->ScreenRect();
                EXPECT_GE(r.y, top) << unit << "/" << b->gameObject().Name() << " at " << s.name << ": bottom at "
                                    << r.y << " px, the banner's top at " << top << " px";
            }
        }
    }
}
} // namespace
