#include <cmath>

#include "engine/input/screen.h"
#include "ui_fixture.h"

using namespace uitest;

namespace
{
struct ScreenCase
{
    int w, h;
    float scale;        ///< expected pixels per canvas unit (match width)
    float canvasHeight; ///< expected canvas height in units
};

class LayoutTest : public UiTest
{
protected:
    Canvas& canvas = ui::CreateCanvas(world, "Canvas");
    Transform& root = canvas.transform();
};
} // namespace

TEST_F(LayoutTest, AnchorsPlaceRectsOnPhonesOfEveryAspect)
{
    // A top bar, a bottom button, an inset background and a centred badge.
    RectLayout& bar = ui::CreatePanel(root, "TopBar");
    bar.SetAnchors({0, 1}, {1, 1});
    bar.pivot = {0.5f, 1};
    bar.sizeDelta = {0, 200};
    bar.SetAnchoredPosition({0, 0});
    RectLayout& button = ui::Layout(ui::CreateButton(root, "Next", "NEXT"));
    button.Place({0.5f, 0}, {600, 180}, {0, 100});
    RectLayout& back = ui::CreatePanel(root, "Back");
    back.SetOffsetMin({50, 50});
    back.SetOffsetMax({-50, -50});
    RectLayout& badge = ui::Layout(ui::CreateImage(root, "Badge"));
    badge.sizeDelta = {200, 200};

    const ScreenCase cases[] = {
        {1080, 1920, 1.f, 1920.f},
        {1080, 2400, 1.f, 2400.f},
        {1920, 1080, 1920.f / 1080.f, 1080.f * 1080.f / 1920.f},
        {720, 1280, 720.f / 1080.f, 1920.f},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas.Size().x, 1080.f, 1e-2f) << "the width always fits";
        EXPECT_NEAR(canvas.Size().y, c.canvasHeight, 1e-2f);
        const float H = c.canvasHeight;
        ExpectRect(bar.CanvasRect(), {0, H - 200, 1080, 200}, 1e-2f);
        ExpectRect(button.CanvasRect(), {240, 100, 600, 180}, 1e-2f);
        ExpectRect(back.CanvasRect(), {50, 50, 980, H - 100}, 1e-2f);
        ExpectRect(badge.CanvasRect(), {440, H / 2 - 100, 200, 200}, 1e-2f);
        ExpectRect(bar.ScreenRect(),
                   {0, static_cast<float>(c.h) - 200 * c.scale, static_cast<float>(c.w), 200 * c.scale}, 1e-2f);
    }
}

TEST_F(LayoutTest, MatchWidthOrHeightBlendsTheScaleInLogSpace)
{
    Screen::SetSize(1080, 2400);
    const struct
    {
        float match, scale;
    } cases[] = {{0, 1}, {1, 1.25f}, {0.5f, std::sqrt(1.25f)}, {7, 1.25f}};
    for (const auto& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << "match " << c.match;
    }
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.scaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2);
    EXPECT_FLOAT_EQ(canvas.Size().y, 1200);
    canvas.scaleFactor = 0;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1) << "a zero factor falls back to 1";
}

TEST_F(LayoutTest, ExpandFitsTheWholeReferenceOnEveryShapeAndSpreadsTheRest)
{
    // Narrower than the reference the width fits, wider the height; the other side only grows.
    canvas.screenMatchMode = ScreenMatchMode::Expand;
    canvas.matchWidthOrHeight = 0.3f; // not used by Expand
    RectLayout& top = ui::Layout(ui::CreateImage(root, "Top"));
    top.Place({0.5f, 1}, {400, 100});
    RectLayout& corner = ui::Layout(ui::CreateImage(root, "Corner"));
    corner.Place({1, 0}, {100, 100}, {-50, 50});
    const struct
    {
        int w, h;
        float scale;
        Vector2 size; ///< canvas units
    } cases[] = {
        {1080, 1920, 1.f, {1080, 1920}},                           // the reference
        {1080, 2520, 1.f, {1080, 2520}},                           // a tall phone: the width fits
        {360, 1000, 1.f / 3, {1080, 3000}},                        // a very tall window
        {1536, 2048, 2048.f / 1920, {1440, 1920}},                 // a tablet: the height fits
        {1000, 1000, 1000.f / 1920, {1920, 1920}},                 // square
        {1920, 1080, 1080.f / 1920, {1920 * 1920.f / 1080, 1920}}, // landscape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas.Size().x, c.size.x, 0.05f);
        EXPECT_NEAR(canvas.Size().y, c.size.y, 0.05f);
        EXPECT_GE(canvas.Size().x, 1080 - 0.05f);
        EXPECT_GE(canvas.Size().y, 1920 - 0.05f);
        ExpectRect(top.CanvasRect(), {c.size.x / 2 - 200, c.size.y - 100, 400, 100}, 0.05f);
        ExpectRect(corner.ScreenRect(),
                   {static_cast<float>(c.w) - 150 * c.scale, 50 * c.scale, 100 * c.scale, 100 * c.scale}, 0.05f);
    }
}

TEST_F(LayoutTest, OffsetsAndAnchoredPositionAgree)
{
    RectLayout& r = ui::Layout(ui::CreateImage(root, "R"));
    r.SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
    r.pivot = {0, 1};
    r.sizeDelta = {-40, 300};
    r.SetAnchoredPosition({10, 20});
    EXPECT_EQ(r.OffsetMin(), Vector2(10, -280));
    EXPECT_EQ(r.OffsetMax(), Vector2(-30, 20));
    const Rect before = r.CanvasRect();
    ExpectRect(before, {270 + 10, 960 - 280, 540 - 40, 300});
    r.SetOffsetMin({0, -400});
    r.SetOffsetMax({0, 0});
    ExpectRect(r.CanvasRect(), {270, 560, 540, 400});
    EXPECT_EQ(r.OffsetMin(), Vector2(0, -400));
    EXPECT_EQ(r.OffsetMax(), Vector2(0, 0));
    EXPECT_EQ(r.transform().LocalPosition(), Vector3(0, 0, 0)) << "the anchored position is the local position";
}

TEST_F(LayoutTest, LocalPositionAndScaleMoveAndScaleTheBranch)
{
    RectLayout& popup = ui::Layout(ui::CreateImage(root, "Popup"));
    popup.sizeDelta = {800, 1000};
    RectLayout& close = ui::Layout(ui::CreateImage(popup.transform(), "Close"));
    close.Place({1, 1}, {100, 100});
    close.pivot = {1, 1};
    ExpectRect(popup.CanvasRect(), {140, 460, 800, 1000});
    ExpectRect(close.CanvasRect(), {840, 1360, 100, 100});

    popup.transform().SetLocalPosition({0, -500, 0}); // a flying popup's animation
    ExpectRect(popup.CanvasRect(), {140, -40, 800, 1000});
    EXPECT_EQ(popup.AnchoredPosition(), Vector2(0, -500));

    popup.transform().SetLocalPosition({0, 0, 0});
    popup.transform().SetLocalScale({0.5f, 0.5f, 1}); // a popping popup, half-way
    ExpectRect(popup.CanvasRect(), {340, 710, 400, 500});
    ExpectRect(close.CanvasRect(), {690, 1160, 50, 50});
    EXPECT_EQ(close.LocalRect().Size(), Vector2(100, 100)) << "local units are unscaled";
    Vector2 local;
    ASSERT_TRUE(ScreenToLocalPoint(popup.transform(), {540 + 100, 960}, local));
    EXPECT_NEAR(local.x, 200, 1e-3f);
}

TEST_F(LayoutTest, NodesWithoutLayoutFillTheirParentAndNodesOutsideCanvasesHaveNoRect)
{
    RectLayout& panel = ui::Layout(ui::CreateImage(root, "Panel"));
    panel.Place({0, 0}, {400, 400}, {100, 100});
    SceneObject& group = world.CreateObject("Group", &panel.transform());
    RectLayout& inner = ui::Layout(ui::CreateImage(group.transform(), "Inner"));
    inner.Stretch(10);
    ExpectRect(inner.CanvasRect(), {110, 110, 380, 380});

    SceneObject& loose = world.CreateObject("Loose");
    RectLayout& l = loose.AddComponent<RectLayout>();
    ExpectRect(l.CanvasRect(), {});
    Vector2 p;
    EXPECT_FALSE(ScreenToLocalPoint(loose.transform(), {1, 1}, p));
}

TEST_F(LayoutTest, GroupAlphaMultipliesDownTheHierarchy)
{
    SceneObject& screen = ui::CreatePanel(root, "Screen").gameObject();
    screen.AddComponent<CanvasGroup>().alpha = 0.5f;
    SceneObject& panel = ui::CreatePanel(screen.transform(), "Panel").gameObject();
    CanvasGroup& inner = panel.AddComponent<CanvasGroup>();
    inner.alpha = 0.5f;
    Image& img = ui::CreateImage(panel.transform(), "Img", Color(1, 0, 0, 0.8f));
    img.tint = Color(0.5f, 1, 1, 1);

    EXPECT_FLOAT_EQ(img.GroupAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(img.DrawColor().a, 0.2f);
    EXPECT_FLOAT_EQ(img.DrawColor().r, 0.5f);
    inner.SetEnabled(false);
    EXPECT_FLOAT_EQ(img.GroupAlpha(), 0.5f) << "a disabled group has no say";

    std::vector<UiDrawItem> items;
    events.CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.4f);
    screen.GetComponent<CanvasGroup>()->alpha = 0;
    events.CollectDrawList(items);
    EXPECT_TRUE(items.empty()) << "a transparent branch draws nothing";
}

TEST_F(LayoutTest, DrawListFollowsCanvasOrderThenChildOrderAndClipsToMasks)
{
    Canvas& popups = ui::CreateCanvas(world, "Popups", 5);
    Canvas& hud = ui::CreateCanvas(world, "Hud", 0); // same order as "Canvas", made later: above it
    Image& a = Box(root, "A", {0, 0, 100, 100});
    Image& b = Box(root, "B", {0, 0, 100, 100});
    Image& p = Box(popups.transform(), "P", {0, 0, 100, 100});
    Image& h = Box(hud.transform(), "H", {0, 0, 100, 100});
    Image& view = Box(root, "View", {0, 0, 100, 100});
    view.gameObject().AddComponent<RectMask>();
    Image& clippedChild = Box(view.transform(), "Child", {50, 50, 100, 100});
    b.transform().SetAsFirstSibling();
    ui::Layout(h).transform().SetLocalEulerAngles({0, 0, 30});

    std::vector<UiDrawItem> items;
    events.CollectDrawList(items);
    std::vector<const Graphic*> order;
    for (const auto& i : items) order.push_back(i.graphic);
    const std::vector<const Graphic*> want = {&b, &a, &view, &clippedChild, &h, &p};
    EXPECT_EQ(order, want);
    EXPECT_TRUE(items[3].clipped);
    ExpectRect(items[3].clipRect, {0, 0, 100, 100});
    EXPECT_FALSE(items[2].clipped) << "the mask clips its children, not itself";
    EXPECT_NEAR(items[4].rotation, 30, 1e-3f);
}
