// The screen units as content: each loads without a fault and carries its screen with every
// reference of the layout set; the start-up unit builds the scene manager with its shields;
// canvases sort dialogs over the shield over screens, and an open dialog takes every touch.
#include <algorithm>
#include <typeindex>

#include "engine/assets/component_registry.h"
#include "engine/core/content_unit.h"
#include "engine/core/find_objects.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/services/game_manager.h"
#include "game/ui/popup_animation.h"
#include "game/ui/scene_shield.h"
#include "game/ui/shop_screen.h"
#include "tests/game/ui/screen_test_world.h"

using namespace screentest;

namespace
{
struct UnitCase
{
    const char* unit;
    std::type_index screen;
    bool popup;
    int sortingOrder;
};

const UnitCase kUnits[] = {
    {"Home", typeid(Ravo::UIHome), false, 10}, {"Result", typeid(Ravo::UIResult), false, 10},
    {"Shop", typeid(Ravo::UIShop), false, 10}, {"Settings", typeid(Ravo::UISettings), true, 100},
    {"Rate", typeid(Ravo::UIRate), true, 100}, {"Exit", typeid(Ravo::UIExit), true, 100},
};

/// Names of the reference fields of a component that point at nothing.
std::vector<std::string> UnsetReferences(const engine::Component& c, const engine::Transform& root)
{
    std::vector<std::string> out;
    const nlohmann::json j = engine::ComponentRegistry::Instance().ToJson(c, &root);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_null()) out.push_back(it.key());
        if (it.value().is_array())
            for (const auto& e : it.value())
                if (e.is_null()) out.push_back(it.key() + "[]");
    }
    return out;
}

int IndexOf(const engine::Transform& parent, const std::string& child)
{
    const auto& kids = parent.Children();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (kids[i]->Object().Name() == child) return static_cast<int>(i);
    return -1;
}

/// The active canvases of the screens, shields and splash, topmost first (other canvases, such
/// as the ads overlay's, are left out).
std::vector<std::string> CanvasOrder(engine::World& w)
{
    static const std::vector<std::string> kOurs = {"Splash", "LoadingShield", "PopupShield", "Home", "Result",
                                                   "Shop",   "Settings",      "Rate",        "Exit"};
    std::vector<std::string> out;
    for (const engine::Canvas* c : engine::EventSystem::Of(w).CanvasesTopFirst())
        if (std::find(kOurs.begin(), kOurs.end(), c->gameObject().Name()) != kOurs.end())
            out.push_back(c->gameObject().Name());
    return out;
}
} // namespace

class ScreenUnits : public ScreenWorld
{};

TEST_F(ScreenUnits, EveryScreenUnitLoadsCleanlyWithItsScreenAndEveryReferenceSet)
{
    for (const UnitCase& u : kUnits) {
        SCOPED_TRACE(u.unit);
        log.Clear();
        world->LoadUnitAsync(u.unit);
        Frame();
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
        engine::ContentUnit* unit = world->GetUnit(u.unit);
        ASSERT_TRUE(unit);
        const auto roots = unit->RootObjects();
        ASSERT_EQ(roots.size(), 1u) << "one top object: the screen the scene manager takes over";
        const auto* screen = roots[0]->GetComponent<Ravo::SceneBase>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(std::type_index(typeid(*screen)), u.screen);
        EXPECT_EQ(dynamic_cast<const Ravo::Popup*>(screen) != nullptr, u.popup);
        EXPECT_NE(SceneManager::GetSceneID(u.unit), SceneID::END);
        EXPECT_EQ(UnsetReferences(*screen, roots[0]->transform()), std::vector<std::string>{});
        if (const auto* popup = dynamic_cast<const Ravo::Popup*>(screen)) {
            ASSERT_TRUE(popup->animation);
            EXPECT_EQ(popup->animation->popup.Get(), popup) << "the dialog's animation reports for it";
        }
        const auto* canvas = roots[0]->GetComponent<engine::Canvas>();
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->sortingOrder, u.sortingOrder);
        EXPECT_TRUE(canvas->IsRootCanvas());
    }
}

TEST_F(ScreenUnits, StartUpUnitHoldsTheGameManagerAndAManagerWithShieldsBetweenScenesAndPopups)
{
    StartUp();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    EXPECT_TRUE(world->FindObjectOfType<GameManager>());
    EXPECT_EQ(UnsetReferences(*sm, sm->transform()), std::vector<std::string>{});
    ASSERT_TRUE(sm->popupShield && sm->loadingShield && sm->loadingScreen);
    EXPECT_TRUE(sm->popupShield->image && sm->loadingShield->image && sm->loadingShield->icon);

    const engine::Transform& t = sm->transform();
    const int scenes = IndexOf(t, "scenes"), shield = IndexOf(t, "PopupShield"), popups = IndexOf(t, "popups");
    EXPECT_GE(IndexOf(t, "pool"), 0);
    EXPECT_LT(scenes, shield);
    EXPECT_LT(shield, popups);
    EXPECT_FALSE(sm->popupShield->gameObject().ActiveSelf()) << "shields wait hidden";
    EXPECT_FALSE(sm->loadingShield->gameObject().ActiveSelf());
    EXPECT_EQ(CanvasOrder(*world), std::vector<std::string>{"Splash"}) << "only the splash shows at start";
    EXPECT_TRUE(engine::EventSystem::Of(*world).Raycast({540, 960}).OverUI()) << "the splash takes touches";

    sm->HideSplash();
    Frames(20);
    EXPECT_EQ(CanvasOrder(*world), std::vector<std::string>{});
    EXPECT_FALSE(engine::EventSystem::Of(*world).Raycast({540, 960}).OverUI());
}

TEST_F(ScreenUnits, CanvasesSortTheLoadingCoverOverDialogsOverTheShieldOverScreens)
{
    StartUp();
    sm->HideSplash();
    ToHome();
    sm->OpenPopup(SceneID::Settings);
    Frames(60);
    ASSERT_TRUE(TopPopup());
    EXPECT_EQ(CanvasOrder(*world), (std::vector<std::string>{"Settings", "PopupShield", "Home"}));
    sm->ShowLoading(true, 0.7f);
    Frames(40);
    EXPECT_EQ(CanvasOrder(*world), (std::vector<std::string>{"LoadingShield", "Settings", "PopupShield", "Home"}));

    // What is drawn last is on top: the cover's spinner, then the cover, then the dialog.
    std::vector<engine::UiDrawItem> drawn;
    engine::EventSystem::Of(*world).CollectDrawList(drawn);
    ASSERT_GE(drawn.size(), 3u);
    std::vector<std::string> drawnCanvases;
    for (const engine::UiDrawItem& item : drawn) {
        const std::string& name = item.canvas->gameObject().Name();
        if (drawnCanvases.empty() || drawnCanvases.back() != name) drawnCanvases.push_back(name);
    }
    EXPECT_EQ(drawnCanvases, (std::vector<std::string>{"Home", "PopupShield", "Settings", "LoadingShield"}));
    EXPECT_EQ(drawn.back().graphic->gameObject().Name(), "Spinner");
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(ScreenUnits, WithADialogOpenTouchesReachOnlyTheDialog)
{
    StartUp();
    sm->HideSplash();
    ToHome();
    engine::EventSystem& es = engine::EventSystem::Of(*world);
    const engine::Canvas* home = ScreenObject(SceneID::Home).GetComponent<engine::Canvas>();
    const std::vector<std::string> homeParts = {"ShopButton", "SettingsButton", "RateButton", "TapToStart"};
    std::vector<engine::Vector2> at;
    for (const std::string& part : homeParts) {
        engine::SceneObject* o = Node(SceneID::Home, part);
        ASSERT_TRUE(o) << part;
        at.push_back(CentreOf(*o));
    }
    ASSERT_EQ(es.Raycast(at[0]).canvas, home);

    sm->OpenPopup(SceneID::Exit);
    Frames(60);
    ASSERT_EQ(TopPopup()->gameObject().Name(), "Exit");
    for (std::size_t i = 0; i < at.size(); ++i) {
        const engine::UiRaycastHit hit = es.Raycast(at[i]);
        ASSERT_TRUE(hit.OverUI()) << homeParts[i];
        EXPECT_NE(hit.canvas, home) << homeParts[i] << ": the dialog or the shield in front of it takes the touch";
    }
    engine::SceneObject* back = Node(SceneID::Exit, "Panel/BackButton");
    ASSERT_TRUE(back);
    const engine::UiRaycastHit onDialog = es.Raycast(CentreOf(*back));
    ASSERT_TRUE(onDialog.graphic);
    EXPECT_EQ(onDialog.canvas->gameObject().Name(), "Exit");

    // Taps on the home screen's buttons and on the game open nothing and start nothing.
    for (const engine::Vector2& p : at) {
        input->Next().Tap(p);
        Frames(40);
    }
    EXPECT_EQ(sm->VisiblePopups().size(), 1u);
    EXPECT_EQ(TopPopup()->gameObject().Name(), "Exit");
    EXPECT_FALSE(sm->loadingShield->gameObject().ActiveSelf()) << "the shop did not open";
    EXPECT_FALSE(RaceStarted());
    EXPECT_EQ(VisibleSceneNames(), (std::vector<std::string>{"Gameplay", "Home"}));

    sm->ClosePopup();
    Frames(60);
    EXPECT_FALSE(TopPopup());
    EXPECT_FALSE(sm->popupShield->gameObject().ActiveSelf());
    EXPECT_EQ(es.Raycast(at[0]).canvas, home);
}
