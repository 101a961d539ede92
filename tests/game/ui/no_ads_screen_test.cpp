// "NO ADS" in the settings dialog, on the real units: the desktop store's sheet asks, BUY makes
// the player VIP and the dialog's button turns into "FOLLOW US"; CANCEL leaves it as it was.
#include "engine/prefs/data_file.h"
#include "engine/ui/button.h"
#include "game/data/profile.h"
#include "game/services/desktop_store.h"
#include "game/services/store_overlay.h"
#include "tests/game/ui/screen_test_world.h"

using namespace screentest;

namespace
{
class NoAdsScreen : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        StartUp();
        sm->HideSplash();
        Frames(30);
        ToHome();
        Tap(SceneID::Home, "SettingsButton");
        ASSERT_TRUE(TopPopup());
    }
    bool Shown(const char* path)
    {
        engine::SceneObject* o = Node(SceneID::Settings, path);
        return o && o->ActiveInHierarchy();
    }
    /// Taps a button of the store's sheet.
    void TapSheet(bool buy)
    {
        StoreOverlay* overlay = world->FindObjectOfType<StoreOverlay>();
        ASSERT_TRUE(overlay);
        ASSERT_TRUE(overlay->sheet->ActiveInHierarchy()) << "the store asks";
        engine::Button* b = buy ? overlay->buyButton.Get() : overlay->cancelButton.Get();
        input->Next().Tap(CentreOf(b->gameObject()));
        Frames(20);
    }
};

TEST_F(NoAdsScreen, BuyingInTheStoresSheetTurnsNoAdsIntoFollowUs)
{
    ASSERT_TRUE(Shown("Panel/NoAds"));
    EXPECT_FALSE(Shown("Panel/Social"));
    Tap(SceneID::Settings, "Panel/NoAds", 5);
    TapSheet(true);
    EXPECT_TRUE(Profile::Instance()->VIP());
    EXPECT_FALSE(world->FindObjectOfType<StoreOverlay>()->sheet->ActiveInHierarchy());
    EXPECT_FALSE(Shown("Panel/NoAds"));
    EXPECT_TRUE(Shown("Panel/Social"));
    EXPECT_TRUE(engine::FileExists(engine::AppPaths::Data(DesktopStore::FileName)));
}

TEST_F(NoAdsScreen, CancellingInTheSheetLeavesTheOffer)
{
    Tap(SceneID::Settings, "Panel/NoAds", 5);
    TapSheet(false);
    EXPECT_FALSE(Profile::Instance()->VIP());
    EXPECT_TRUE(Shown("Panel/NoAds"));
    EXPECT_TRUE(TopPopup()) << "the dialog stays open";
}
} // namespace
