// Every screen and dialog on every screen shape, from a tall phone held upright through a
// tablet and a square window to a landscape monitor: each control and text lies on the
// screen inside the safe margin, controls are big enough for a thumb and apart from each
// other, texts do not run into each other, and every text fits inside its own rect and the
// pill or card it sits on. The screens are the real units, driven by the real scene manager.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/input/screen.h"
#include "engine/render/gl/font.h"
#include "engine/render/gl/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "game/services/ads_overlay.h"
#include "game/services/desktop_store.h"
#include "game/services/house_ads.h"
#include "game/services/store_overlay.h"
#include "game/ui/shop_screen.h"
#include "support/screen_shape.h"
#include "tests/game/ui/race_hud.h"
#include "tests/game/ui/screen_test_world.h"

using namespace screentest;

using testsupport::Describe;
using testsupport::kMinControl;
using testsupport::Overlap;
using testsupport::ScreenShape;

namespace
{
const ScreenShape kEveryShape[] = {
    {"9:21", 1080, 2520},    {"9:16", 1080, 1920}, {"3:4", 1536, 2048},     {"1:1", 1440, 1440},
    {"16:10", 1920, 1200},   {"16:9", 1920, 1080}, {"360x1000", 360, 1000}, {"540x960", 540, 960},
    {"1280x720", 1280, 720}, {"4:3", 1024, 768},
};

constexpr float kSafeMargin = 24;  ///< units of its canvas between a control or text and the screen's edge
constexpr float kTolerance = 0.5f; ///< pixels
/// The font the window draws every text with.
constexpr const char* kUiFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool Inside(const engine::Rect& inner, const engine::Rect& outer, float tol = kTolerance)
{
    return inner.x >= outer.x - tol && inner.y >= outer.y - tol && inner.XMax() <= outer.XMax() + tol &&
           inner.YMax() <= outer.YMax() + tol;
}

std::string PathOf(const engine::SceneObject& o)
{
    std::string p = o.Name();
    for (const engine::Transform* t = o.transform().Parent(); t; t = t->Parent()) p = t->Object().Name() + "/" + p;
    return p;
}

bool IsAncestor(const engine::SceneObject& a, const engine::SceneObject& b)
{
    for (const engine::Transform* t = b.transform().Parent(); t; t = t->Parent())
        if (&t->Object() == &a) return true;
    return false;
}

bool UnderMask(const engine::SceneObject& o)
{
    for (const engine::Transform* t = o.transform().Parent(); t; t = t->Parent())
        if (t->Object().GetComponent<engine::RectMask>()) return true;
    return false;
}

/// Something of a screen that must stay apart from the others: a control, or a text outside any control.
struct Item
{
    const engine::SceneObject* object;
    engine::Rect rect; ///< screen pixels: the control's rect, or the ink of the text's glyphs
    bool control;
    std::string text; ///< for a text, what it says (a shadow repeats its text under it)
};

/// One thing to look at: the canvases a player sees together, and the card their dialog sits on.
struct View
{
    std::string name;
    std::vector<engine::SceneObject*> roots;
    engine::SceneObject* frame = nullptr; ///< a dialog's card: its texts lie on it, its controls' centres too
    float margin = kSafeMargin;           ///< the banner strip sits on the screen's foot by design
};

class ScreenShapes : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        ASSERT_TRUE(font_.Load(kUiFont));
        HouseAdsOptions o;
        o.autoClose = false;
        o.loadLatency = 0;
        auto houseAds = std::make_unique<HouseAds>(o);
        network = houseAds.get();
        ServiceBackends::SetAds(std::move(houseAds));
        network->Init("key");
        StartUp();
        sm->HideSplash();
        Frames(30);
    }
    void TearDown() override
    {
        engine::Screen::SetSize(1080, 1920);
        ScreenWorld::TearDown();
    }

    engine::SceneObject& LoadRaceHud() { return ::LoadRaceHud(*world, hudPrefab_); }
    void SetText(engine::SceneObject& root, const char* path, const char* text)
    {
        engine::Transform* t = root.transform().Find(path);
        ASSERT_TRUE(t) << PathOf(root) << "/" << path;
        auto* label = t->Object().GetComponent<engine::Text>();
        ASSERT_TRUE(label) << path;
        label->text = text;
    }
    void Show(engine::SceneObject& root, const char* path, bool on)
    {
        engine::Transform* t = root.transform().Find(path);
        ASSERT_TRUE(t) << PathOf(root) << "/" << path;
        t->Object().SetActive(on);
    }

    /// Where the ink of a text's glyphs lands in its rect, screen pixels, laid out as the window
    /// draws it; lines counts the lines it takes.
    engine::Rect TextInk(const engine::Text& t, const engine::Rect& r, float scale, int& lines)
    {
        engine::TextStyle style;
        style.size = static_cast<float>(t.fontSize) * scale;
        style.lineSpacing = t.lineSpacing;
        const int a = static_cast<int>(t.alignment);
        style.alignX = a % 3 == 0   ? engine::TextAlignX::Left
                       : a % 3 == 1 ? engine::TextAlignX::Center
                                    : engine::TextAlignX::Right;
        style.alignY = a / 3 == 0   ? engine::TextAlignY::Top
                       : a / 3 == 1 ? engine::TextAlignY::Middle
                                    : engine::TextAlignY::Bottom;
        const engine::TextBox box{r.x, r.y, r.width, r.height};
        if (t.bestFit)
            style.size =
                layout_.FitSize(font_, t.text, box, style, static_cast<int>(static_cast<float>(t.minSize) * scale),
                                static_cast<int>(static_cast<float>(t.maxSize) * scale));
        lines = layout_.Layout(font_, t.text, box, style);
        // A glyph's quad holds its distance field's padding around the ink.
        const float px = style.size / engine::Font::kFieldEm, pad = engine::Font::kFieldPadding * px;
        engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const engine::PlacedGlyph& g : layout_.Glyphs()) {
            const engine::FontGlyph& fg = font_.Glyph(g.codepoint);
            if (fg.width == 0) continue;
            const float x = g.pen.x + fg.left * style.size, top = g.pen.y + fg.top * style.size;
            lo = glm::min(lo, engine::Vector2(x + pad, top - static_cast<float>(fg.height) * px + pad));
            hi = glm::max(hi, engine::Vector2(x + static_cast<float>(fg.width) * px - pad, top - pad));
        }
        return hi.x < lo.x ? engine::Rect{r.Center().x, r.Center().y, 0, 0} : engine::Rect::MinMax(lo, hi);
    }

    /// Every rule of the file for one view on the current screen shape.
    void ExpectFits(const View& v, const ScreenShape& s)
    {
        const std::string at = v.name + " at " + s.name + ": ";
        const engine::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        std::vector<Item> items;
        engine::Rect frame = screen;
        if (v.frame) {
            const auto* l = v.frame->GetComponent<engine::RectLayout>();
            ASSERT_TRUE(l) << at << "the card";
            frame = l->ScreenRect();
        }
        for (engine::SceneObject* root : v.roots) {
            ASSERT_TRUE(root && root->ActiveInHierarchy()) << at << "the view is on screen";
            const engine::Canvas* canvas = root->GetComponentInParent<engine::Canvas>();
            ASSERT_TRUE(canvas) << at << root->Name();
            const float scale = canvas->ScaleFactor();
            const float m = v.margin * scale;
            const engine::Rect safe{m, m, s.width - 2 * m, s.height - 2 * m};
            for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
                const engine::SceneObject& o = b->gameObject();
                const engine::Rect r = o.GetComponent<engine::RectLayout>()->ScreenRect();
                EXPECT_GE(std::min(r.width, r.height) / scale, kMinControl)
                    << at << PathOf(o) << " is too small to tap: " << Describe(r);
                EXPECT_TRUE(Inside(r, safe))
                    << at << PathOf(o) << " " << Describe(r) << " leaves the safe area " << Describe(safe);
                // A dialog's close badge may straddle its card's corner, but sits on the card.
                if (v.frame && root == v.roots.front()) {
                    EXPECT_TRUE(frame.Contains(r.Center()))
                        << at << PathOf(o) << " is off its card " << Describe(frame);
                }
                items.push_back({&o, r, true, {}});
            }
            for (engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>()) {
                const engine::SceneObject& o = g->gameObject();
                if (g->DrawColor().a < 0.02f || UnderMask(o)) continue;
                const engine::Rect r = g->ScreenRect();
                const auto* t = dynamic_cast<const engine::Text*>(g);
                if (!t) {
                    EXPECT_TRUE(Inside(r, screen)) << at << PathOf(o) << " " << Describe(r) << " leaves the screen";
                    continue;
                }
                if (t->text.empty()) continue;
                int lines = 0;
                const engine::Rect block = TextInk(*t, r, scale, lines);
                // Lines break where the text says or between words, never inside a word.
                const int breaks = static_cast<int>(std::count(t->text.begin(), t->text.end(), '\n') +
                                                    std::count(t->text.begin(), t->text.end(), ' '));
                EXPECT_LE(lines, 1 + breaks)
                    << at << "\"" << t->text << "\" (" << PathOf(o) << ") is broken inside a word: its rect "
                    << Describe(r) << " is too narrow";
                EXPECT_TRUE(Inside(block, r, 1.5f)) << at << "\"" << t->text << "\" (" << PathOf(o) << ") needs "
                                                    << Describe(block) << ", more than its rect " << Describe(r);
                EXPECT_TRUE(Inside(block, safe))
                    << at << "\"" << t->text << "\" (" << PathOf(o) << ") leaves the safe area: " << Describe(block);
                // The pill: the nearest image it is drawn on, part of the same control or panel.
                for (const engine::Transform* p = o.transform().Parent(); p; p = p->Parent()) {
                    const auto* img = p->Object().GetComponent<engine::Image>();
                    if (!img || p->Object().GetComponent<engine::Canvas>()) continue;
                    EXPECT_TRUE(Inside(block, img->ScreenRect(), 1.5f))
                        << at << "\"" << t->text << "\" (" << PathOf(o) << ") " << Describe(block)
                        << " runs out of its pill " << PathOf(p->Object()) << " " << Describe(img->ScreenRect());
                    break;
                }
                if (v.frame && root == v.roots.front() && !o.GetComponentInParent<engine::Button>()) {
                    EXPECT_TRUE(Inside(block, frame, 1.5f))
                        << at << "\"" << t->text << "\" leaves its card " << Describe(frame);
                }
                if (!o.GetComponentInParent<engine::Button>()) items.push_back({&o, block, false, t->text});
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const Item &a = items[i], &b = items[j];
                if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
                if (!a.control && !b.control && a.text == b.text) continue; // a text over its shadow
                EXPECT_FALSE(Overlap(a.rect, b.rect)) << at << PathOf(*a.object) << " " << Describe(a.rect)
                                                      << " overlaps " << PathOf(*b.object) << " " << Describe(b.rect);
            }
    }
    void ExpectFitsEveryShape(const View& v)
    {
        for (const ScreenShape& s : kEveryShape) {
            engine::Screen::SetSize(s.width, s.height);
            Frames(2);
            ExpectFits(v, s);
        }
        engine::Screen::SetSize(1080, 1920);
        Frames(2);
    }

    HouseAds* network = nullptr;

private:
    std::unique_ptr<engine::Prefab> hudPrefab_;
    engine::Font font_;
    engine::TextLayout layout_;
};
} // namespace

TEST_F(ScreenShapes, EveryScreenAndDialogFitsEveryScreenShape)
{
    engine::SceneObject& hud = LoadRaceHud();
    AdsOverlay* ads = world->FindObjectOfType<AdsOverlay>(true);
    StoreOverlay* store = world->FindObjectOfType<StoreOverlay>(true);
    ASSERT_TRUE(ads && store);
    ToHome();
    engine::SceneObject& home = ScreenObject(SceneID::Home);
    // The longest texts these screens show in play.
    SetText(home, "Level/Text", "LEVEL 999");
    SetText(home, "Coins/Amount", "99999");
    SetText(hud, "LevelText", "999");
    SetText(hud, "PositionText", "8th");
    ExpectFitsEveryShape({"home over the race", {&home, &hud}});

    network->LoadBanner();
    network->Pump();
    network->DisplayBanner();
    network->Pump();
    Frames(2);
    ASSERT_TRUE(ads->banner->ActiveInHierarchy());
    ExpectFitsEveryShape({"home with the banner", {&home, &hud, ads->banner.Get()}, nullptr, 0});
    network->HideBanner();
    network->Pump();
    Frames(2);

    const struct
    {
        SceneID id;
        const char* card;
    } dialogs[] = {{SceneID::Settings, "Panel/Card"}, {SceneID::Rate, "Panel/Card"}, {SceneID::Exit, "Panel/Card"}};
    for (const auto& d : dialogs) {
        sm->OpenPopup(d.id);
        Frames(60);
        engine::SceneObject& dialog = ScreenObject(d.id);
        ExpectFitsEveryShape({dialog.Name(), {&dialog}, &dialog.transform().Find(d.card)->Object()});
        if (d.id == SceneID::Rate) {
            dialog.GetComponent<Ravo::UIRate>()->Rate(3); // the thank-you state
            Frames(2);
            ExpectFitsEveryShape({"Rate, thanked", {&dialog}, &dialog.transform().Find(d.card)->Object()});
            Frames(90);
        } else if (d.id == SceneID::Settings) {
            Tap(SceneID::Settings, "Panel/NoAds", 5); // the store's sheet asks
            ASSERT_TRUE(store->sheet->ActiveInHierarchy());
            ExpectFitsEveryShape({"the store's sheet", {store->sheet.Get()}});
            dynamic_cast<DesktopStore&>(ServiceBackends::Store()).Answer(false);
            Frames(20);
            sm->ClosePopup();
            Frames(60);
        } else {
            sm->ClosePopup();
            Frames(60);
        }
        ASSERT_FALSE(TopPopup()) << "the dialog closed";
    }

    sm->CloseScene(SceneID::Home);
    sm->OpenScene(SceneID::Result);
    Frames(60);
    engine::SceneObject& result = ScreenObject(SceneID::Result);
    SetText(result, "Coins/Amount", "99999");
    SetText(result, "Earned/Amount", "+250");
    SetText(result, "Place/Text", "8th");
    SetText(result, "Headline/Text", "YOU WIN!");
    ExpectFitsEveryShape({"result over the race", {&result, &hud}});
    sm->CloseScene(SceneID::Result);
    Frames(60);

    // The race: the guides and the power-up call that show over it.
    for (const char* guide : {"HoldGuide", "ReleaseGuide", "CollectBoxText", "PowerUps/HighJump"}) {
        Show(hud, guide, true);
        ExpectFitsEveryShape({std::string("the race with ") + guide, {&hud}});
        Show(hud, guide, false);
    }

    sm->OpenScene(SceneID::Shop);
    Frames(60);
    engine::SceneObject& shop = ScreenObject(SceneID::Shop);
    SetText(shop, "Coins/Amount", "99999");
    ExpectFitsEveryShape({"shop", {&shop}});
    sm->CloseScene(SceneID::Shop);
    Frames(60);

    network->LoadInterstitial();
    network->Pump();
    network->ShowInterstitial("next_level");
    network->Pump();
    Frames(2);
    ASSERT_TRUE(ads->overlay->ActiveInHierarchy());
    ExpectFitsEveryShape({"interstitial", {ads->overlay.Get()}});
    Wait(6);
    network->Pump();
    Frames(2);
    ASSERT_TRUE(ads->closeButton->gameObject().ActiveInHierarchy());
    ExpectFitsEveryShape({"interstitial, closable", {ads->overlay.Get()}});
    ads->closeButton->onClick.Invoke();
    network->Pump();
    Frames(2);

    network->Pump();
    ASSERT_TRUE(network->IsRewardedVideoAvailable());
    network->ShowRewardedVideo();
    network->Pump();
    Frames(2);
    ASSERT_TRUE(ads->overlay->ActiveInHierarchy());
    Wait(6);
    network->Pump();
    Frames(2);
    ExpectFitsEveryShape({"rewarded video, earned", {ads->overlay.Get()}});
}

TEST_F(ScreenShapes, ShopCardsGrowIntoTheRoomOfWiderScreens)
{
    ToHome();
    sm->CloseScene(SceneID::Home);
    sm->OpenScene(SceneID::Shop);
    Frames(60);
    auto* shop = ScreenObject(SceneID::Shop).GetComponent<Ravo::UIShop>();
    ASSERT_TRUE(shop && !shop->Cards().empty());
    // A card's height against the screen's: the layout's whole height is on every shape, so a
    // card that only kept its phone size would be as small on a wide screen with room to spare.
    const auto share = [&](const ScreenShape& s) {
        engine::Screen::SetSize(s.width, s.height);
        Frames(2);
        const auto* card = shop->Cards().front()->gameObject().GetComponent<engine::RectLayout>();
        return card->ScreenRect().height / static_cast<float>(s.height);
    };
    const float phone = share({"9:16", 1080, 1920});
    EXPECT_GT(share({"1:1", 1440, 1440}), phone * 1.1f);
    EXPECT_GT(share({"16:9", 1920, 1080}), phone * 1.25f);
    EXPECT_NEAR(share({"9:16 again", 1080, 1920}), phone, 1e-4f) << "back on the phone's shape, back to its size";
}
