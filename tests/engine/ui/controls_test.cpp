#include <stdexcept>

#include "engine/core/log.h"
#include "ui_fixture.h"

using namespace uitest;

namespace
{
class ControlsTest : public UiTest
{
protected:
    Canvas& canvas = ui::CreateCanvas(world, "Canvas");
    Transform& root = canvas.transform();

    /// A button on (100..500, 100..300) that counts its clicks.
    Button& MakeButton()
    {
        Button& b = ui::CreateButton(root, "Button", "OK");
        ui::Layout(b).Place({0, 0}, {400, 200}, {100, 100});
        b.onClick.AddListener([this] { ++clicks; });
        return b;
    }
    int clicks = 0;
};

// Records every pointer event that reaches its object.
class Recorder : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler
{
public:
    std::string log;
    void OnPointerDown(PointerEvent&) override { log += "down "; }
    void OnPointerUp(PointerEvent&) override { log += "up "; }
    void OnPointerClick(PointerEvent&) override { log += "click "; }
};
} // namespace

TEST_F(ControlsTest, ButtonClicksOnlyWhenPressedAndReleasedOnIt)
{
    const struct
    {
        const char* what;
        Vector2 down, up;
        int clicks;
    } cases[] = {
        {"down and up on it", {200, 200}, {300, 250}, 1},
        {"down and up on its label", {300, 200}, {300, 200}, 1},
        {"down on it, up beside it", {200, 200}, {700, 200}, 0},
        {"down beside it, up on it", {700, 200}, {200, 200}, 0},
    };
    MakeButton();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        Swipe(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(ControlsTest, ButtonClickWaitsForTheReleaseAndTintsWhilePressed)
{
    Button& b = MakeButton();
    Image& img = *b.gameObject().GetComponent<Image>();
    pointer.Press({200, 200});
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b.CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(img.tint, b.colors.pressedColor);
    pointer.Move({800, 800});
    Frame();
    EXPECT_EQ(b.CurrentState(), Selectable::State::Normal) << "held outside: not shown pressed";
    pointer.Move({210, 210});
    Frame();
    EXPECT_EQ(b.CurrentState(), Selectable::State::Pressed);
    pointer.Release();
    Frame();
    EXPECT_EQ(clicks, 1) << "leaving and coming back before the release still clicks";
    EXPECT_EQ(img.tint, b.colors.normalColor);
}

TEST_F(ControlsTest, MouseHoverHighlightsAndAPressFromHoverShowsPressed)
{
    using K = RawInputEvent::Kind;
    Button& b = MakeButton();
    input.Push(RawInputEvent::Pointer(K::PointerMove, kMousePointerId, {200, 200}));
    Frame();
    EXPECT_EQ(b.CurrentState(), Selectable::State::Highlighted);
    input.Push(RawInputEvent::Pointer(K::PointerDown, kMousePointerId, {200, 200}));
    Frame();
    EXPECT_EQ(b.CurrentState(), Selectable::State::Pressed);
    input.Push(RawInputEvent::Pointer(K::PointerUp, kMousePointerId, {200, 200}));
    Frame();
    EXPECT_EQ(clicks, 1);
    Frame();
    EXPECT_EQ(b.CurrentState(), Selectable::State::Highlighted) << "hovering again after the release";
    input.Push(RawInputEvent::Pointer(K::PointerMove, kMousePointerId, {800, 800}));
    Frame();
    EXPECT_EQ(b.CurrentState(), Selectable::State::Normal);
}

TEST_F(ControlsTest, TwoFingersOnOneButtonKeepItPressedUntilBothLift)
{
    Button& b = MakeButton();
    pointer.Press({200, 200}, 0);
    pointer.Press({400, 200}, 1);
    Frame();
    pointer.Release(0);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.CurrentState(), Selectable::State::Pressed);
    pointer.Release(1);
    Frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(b.CurrentState(), Selectable::State::Normal);
}

TEST_F(ControlsTest, NonInteractableButtonsStayQuietButStillBlock)
{
    Button& b = MakeButton();
    Image& below = ui::CreateImage(root, "Below");
    below.transform().SetAsFirstSibling();
    ui::Layout(below).Stretch();

    b.interactable = false;
    Tap({200, 200});
    EXPECT_EQ(clicks, 0);
    Frame();
    EXPECT_EQ(b.CurrentState(), Selectable::State::Disabled);
    EXPECT_EQ(b.gameObject().GetComponent<Image>()->tint, b.colors.disabledColor);
    EXPECT_EQ(events.Raycast({200, 200}).graphic, b.gameObject().GetComponent<Image>());

    b.interactable = true;
    CanvasGroup& g = canvas.gameObject().AddComponent<CanvasGroup>();
    g.interactable = false;
    Tap({200, 200});
    EXPECT_EQ(clicks, 0) << "a group above can switch controls off";
    g.interactable = true;
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);

    b.gameObject().SetActive(false);
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, EventsBubbleToTheFirstHandlerAndClicksNeedTheSameObject)
{
    Image& panel = Box(root, "Panel", {0, 0, 1000, 1000});
    Recorder& rec = panel.gameObject().AddComponent<Recorder>();
    Image& icon = Box(panel.transform(), "Icon", {0, 0, 100, 100});
    Image& other = Box(root, "Other", {0, 1200, 100, 100});
    (void)icon;
    (void)other;
    Tap({50, 50});
    EXPECT_EQ(rec.log, "down up click ") << "a press on the icon reaches its parent's handler";
    rec.log.clear();
    Swipe({50, 50}, {50, 1250});
    EXPECT_EQ(rec.log, "down up ") << "released over another object: no click";
}

TEST_F(ControlsTest, AListenerThatThrowsIsLoggedAndTheOthersStillRun)
{
    Button& b = MakeButton();
    b.onClick.AddListener([] { throw std::runtime_error("boom"); });
    int after = 0;
    b.onClick.AddListener([&] { ++after; });
    LogCapture log;
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(ControlsTest, ClickThatDestroysItsButtonIsSafe)
{
    Button& b = MakeButton();
    b.onClick.AddListener([&] { world.Destroy(&b.gameObject()); });
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
    Frame(2);
    EXPECT_EQ(events.Raycast({200, 200}).graphic, nullptr);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsGraphic)
{
    Toggle& t = ui::CreateToggle(root, "Sound", true);
    ui::Layout(t).Place({0, 0}, {100, 100}, {100, 100});
    Graphic& check = *t.graphic.Get();
    std::vector<bool> seen;
    t.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Tap({150, 150});
    EXPECT_FALSE(t.IsOn());
    EXPECT_EQ(check.fadeAlpha, 0);
    Tap({150, 150});
    EXPECT_TRUE(t.IsOn());
    EXPECT_EQ(check.fadeAlpha, 1);
    t.SetIsOn(true); // no change: no call
    t.SetIsOnWithoutNotify(false);
    EXPECT_EQ(check.fadeAlpha, 0);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    Tap({500, 500});
    EXPECT_FALSE(t.IsOn()) << "a tap elsewhere leaves it alone";
}

TEST_F(ControlsTest, SliderFollowsPressAndDragAndClampsToItsRange)
{
    Slider& s = ui::CreateSlider(root, "Volume", 0, 10, 5);
    ui::Layout(s).Place({0, 0}, {1000, 100}, {40, 500}); // track from x 40 to 1040
    std::vector<float> seen;
    s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    EXPECT_FLOAT_EQ(s.NormalizedValue(), 0.5f);
    EXPECT_FLOAT_EQ(s.handleRect->anchorMin.x, 0.5f);

    pointer.Press({240, 550}); // 20 % along
    Frame();
    EXPECT_FLOAT_EQ(s.Value(), 2);
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 0.2f);
    pointer.Move({245, 550}); // sliders drag from the first pixel, without a threshold
    Frame();
    EXPECT_NEAR(s.Value(), 2.05f, 1e-4f);
    pointer.Move({940, 900}); // 90 %, off the slider vertically: the drag goes on
    Frame();
    EXPECT_NEAR(s.Value(), 9, 1e-4f);
    pointer.Move({5000, 900});
    Frame();
    EXPECT_FLOAT_EQ(s.Value(), 10);
    pointer.Release();
    Frame();
    EXPECT_EQ(seen.size(), 4u);

    s.SetWholeNumbers(true);
    s.SetValue(3.6f);
    EXPECT_FLOAT_EQ(s.Value(), 4);
    s.SetMaxValue(2);
    EXPECT_FLOAT_EQ(s.Value(), 2) << "a smaller range pulls the value in";
    s.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s.Value(), 0) << "not a number reads as the minimum";
}

TEST_F(ControlsTest, DropdownOpensAListAndPicksAnOption)
{
    Button& under = MakeButton(); // lies under where the list opens
    Dropdown& d = ui::CreateDropdown(root, "Level", {"0", "1", "2", "3"});
    ui::Layout(d).Place({0, 0}, {400, 100}, {100, 1000}); // list of 4 x 100 opens below: y 600..1000
    std::vector<int> seen;
    d.onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    Frame();
    EXPECT_EQ(d.captionText->text, "0");

    Tap({300, 1050});
    ASSERT_TRUE(d.IsExpanded());
    SceneObject* list = d.ListObject();
    ASSERT_NE(list, nullptr);
    Transform* item2 = list->transform().Find("List/Content/Item 2");
    ASSERT_NE(item2, nullptr);
    ExpectRect(item2->Object().GetComponent<RectLayout>()->CanvasRect(), {100, 700, 400, 100});
    EXPECT_EQ(item2->Object().GetComponentInChildren<Text>()->text, "2");

    Tap({300, 750});
    EXPECT_FALSE(d.IsExpanded());
    EXPECT_EQ(d.Value(), 2);
    EXPECT_EQ(d.captionText->text, "2");
    EXPECT_EQ(seen, std::vector<int>{2});
    Frame();
    EXPECT_EQ(events.Raycast({300, 750}).graphic, nullptr) << "the list is gone";

    // A tap beside the open list closes it and reaches nothing below.
    Tap({300, 1050});
    ASSERT_TRUE(d.IsExpanded());
    Tap({300, 200});
    EXPECT_FALSE(d.IsExpanded());
    EXPECT_EQ(clicks, 0) << "the button under the open list was out of reach";
    EXPECT_EQ(d.Value(), 2);
    EXPECT_EQ(seen.size(), 1u);
    (void)under;

    d.SetValue(99);
    EXPECT_EQ(d.Value(), 3) << "clamped to the options";
    d.SetValue(-5);
    EXPECT_EQ(d.Value(), -1);
    EXPECT_EQ(d.captionText->text, "");
    d.ClearOptions();
    EXPECT_EQ(d.Value(), -1);
    d.AddOptions({"a", "b"});
    d.Show(); // left open: the world's teardown takes the list with it
    EXPECT_TRUE(d.IsExpanded());
}

TEST_F(ControlsTest, DropdownListScrollsWhenItDoesNotFit)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back(std::to_string(i));
    Dropdown& d = ui::CreateDropdown(root, "Level", names);
    ui::Layout(d).Place({0, 0}, {400, 100}, {100, 1500}); // 1500 units below, 4000 needed
    d.SetValueWithoutNotify(30);
    d.Show();
    SceneObject* list = d.ListObject();
    ASSERT_NE(list, nullptr);
    RectLayout& panel = *list->transform().Find("List")->Object().GetComponent<RectLayout>();
    ExpectRect(panel.CanvasRect(), {100, 0, 400, 1500});
    Transform* item30 = list->transform().Find("List/Content/Item 30");
    const Rect r = item30->Object().GetComponent<RectLayout>()->CanvasRect();
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.YMax(), 1500) << "the selected row is scrolled into view";
    d.gameObject().SetActive(false);
    EXPECT_FALSE(d.IsExpanded()) << "hiding the dropdown closes its list";
}

TEST_F(ControlsTest, ScrollViewDragsItsContentWithinLimits)
{
    ScrollView& sv = ui::CreateScrollView(root, "Scroll", 2000);
    ui::Layout(sv).Place({0, 0}, {600, 1000}, {0, 0});
    sv.inertia = false;
    RectLayout& content = *sv.content.Get();
    Button& row = ui::CreateButton(content.transform(), "Row", "row");
    ui::Layout(row).Place({0.5f, 1}, {600, 100}, {0, 0}); // top row
    int rowClicks = 0;
    row.onClick.AddListener([&] { ++rowClicks; });

    EXPECT_FLOAT_EQ(sv.VerticalNormalizedPosition(), 1) << "starts at the top";
    Swipe({300, 500}, {300, 800}, 6); // drag up 300 px: content rises
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 300);
    EXPECT_FLOAT_EQ(sv.VerticalNormalizedPosition(), 0.7f);
    Swipe({300, 100}, {300, 900}, 4);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 1000) << "stops with the content's end at the view's end";
    EXPECT_FLOAT_EQ(sv.VerticalNormalizedPosition(), 0);
    Swipe({300, 900}, {300, 0}, 4);
    Swipe({300, 900}, {300, 0}, 4);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0);

    Swipe({300, 950}, {300, 700}, 5); // starts on the row button: the drag wins, no click
    EXPECT_EQ(rowClicks, 0);
    sv.SetVerticalNormalizedPosition(1);
    Tap({300, 950});
    EXPECT_EQ(rowClicks, 1) << "a tap without a drag still reaches the row";

    sv.SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 500);
    content.sizeDelta.y = 400; // shorter than the view: pinned to the top
    sv.Clamp();
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0);
}

TEST_F(ControlsTest, ScrollViewGlidesAfterAFlickWithInertia)
{
    ScrollView& sv = ui::CreateScrollView(root, "Scroll", 5000);
    ui::Layout(sv).Place({0, 0}, {600, 1000}, {0, 0});
    RectLayout& content = *sv.content.Get();
    Swipe({300, 100}, {300, 400}, 3);
    const float atRelease = content.AnchoredPosition().y;
    EXPECT_GT(sv.Velocity().y, 0);
    Frame(10);
    const float later = content.AnchoredPosition().y;
    EXPECT_GT(later, atRelease);
    Frame(600);
    EXPECT_EQ(sv.Velocity(), Vector2(0, 0)) << "it comes to rest";
    EXPECT_LE(content.AnchoredPosition().y, 4000);
}

TEST_F(ControlsTest, EveryControlReportsItsClickToTheEventSystemAfterItsOwnListeners)
{
    std::string order;
    EventSystem::Of(world).onControlClicked.AddListener([&] { order += "any "; });
    Button& b = MakeButton();
    b.onClick.AddListener([&] { order += "button "; });
    Toggle& t = ui::CreateToggle(root, "Toggle", true);
    ui::Layout(t).Place({0, 0}, {200, 200}, {600, 100});
    t.onValueChanged.AddListener([&](bool) { order += "toggle "; });

    Tap({200, 200});
    Tap({700, 200});
    Swipe({200, 200}, {900, 900}); // no click: nothing to report
    EXPECT_EQ(order, "button any toggle any ");

    b.interactable = false;
    Tap({200, 200});
    EXPECT_EQ(order, "button any toggle any ") << "a control that takes no click reports none";
}
