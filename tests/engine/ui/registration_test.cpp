#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/ui/ui_registration.h"
#include "ui_fixture.h"

using namespace uitest;

namespace
{
class UiContentTest : public UiTest
{
protected:
    void SetUp() override { RegisterUiComponents(ComponentRegistry::Instance()); }
};

const char* kScreen = R"({
  "name": "Settings", "layer": 5,
  "components": [{"type": "Canvas", "sortingOrder": 20, "modal": true},
                 {"type": "CanvasGroup", "alpha": 0.5}],
  "children": [
    {"name": "Close", "layer": 5, "position": [0, 200, 0],
     "components": [
       {"type": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [400, 200]},
       {"type": "Image", "color": "#FF8000", "sprite": "UI/Button", "cornerRadius": 30},
       {"type": "Button", "colors": {"pressedColor": [0.5, 0.5, 0.5, 1]}}],
     "children": [{"name": "Text", "components": [
       {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "CLOSE", "fontSize": 64, "alignment": "MiddleCenter", "raycastTarget": false}]}]},
    {"name": "Music", "components": [
       {"type": "RectLayout", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 100]},
       {"type": "Image"},
       {"type": "Toggle", "isOn": false, "graphic": "Music/Check"}],
     "children": [{"name": "Check", "components": [{"type": "RectLayout"}, {"type": "Image", "raycastTarget": false}]}]},
    {"name": "Volume", "position": [0, -400, 0], "components": [
       {"type": "RectLayout", "sizeDelta": [800, 60]},
       {"type": "Image"},
       {"type": "Slider", "minValue": 0, "maxValue": 4, "wholeNumbers": true, "value": 3, "fillRect": "Volume/Fill",
        "direction": "LeftToRight"}],
     "children": [{"name": "Fill", "components": [{"type": "RectLayout", "sizeDelta": [0, 0]}]}]},
    {"name": "Level", "position": [0, -700, 0], "components": [
       {"type": "RectLayout", "sizeDelta": [400, 100]},
       {"type": "Image"},
       {"type": "Dropdown", "options": [{"text": "One"}, {"text": "Two"}], "value": 9, "captionText": "Level/Label"}],
     "children": [{"name": "Label", "components": [{"type": "RectLayout"}, {"type": "Text"}]}]}
  ]})";
} // namespace

TEST_F(UiContentTest, ScreenFromContentLaysOutAndWorks)
{
    LogCapture log;
    auto prefab = Prefab::Parse(nlohmann::json::parse(kScreen), "Settings.json");
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(prefab->Errors().empty()) << prefab->Errors().front();
    SceneObject& screen = Instantiate(*prefab);
    Frame();

    Canvas* canvas = screen.GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 20);
    EXPECT_TRUE(canvas->modal);
    Button* close = screen.transform().Find("Close")->Object().GetComponent<Button>();
    ASSERT_NE(close, nullptr);
    ExpectRect(ui::Layout(*close).CanvasRect(), {340, 100, 400, 200});
    Image* closeImage = close->gameObject().GetComponent<Image>();
    EXPECT_EQ(closeImage->sprite, "UI/Button");
    EXPECT_FLOAT_EQ(closeImage->cornerRadius, 30);
    EXPECT_FLOAT_EQ(closeImage->DrawColor().a, 0.5f);
    EXPECT_EQ(close->targetGraphic.Get(), closeImage) << "defaults to the graphic beside it";
    EXPECT_EQ(close->colors.pressedColor, Color(0.5f, 0.5f, 0.5f, 1));

    int clicks = 0;
    close->onClick.AddListener([&] { ++clicks; });
    Tap({540, 200});
    EXPECT_EQ(clicks, 1);

    Toggle* music = screen.transform().Find("Music")->Object().GetComponent<Toggle>();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->IsOn());
    ASSERT_TRUE(music->graphic);
    EXPECT_EQ(music->graphic->fadeAlpha, 0);
    Tap({50, 1870});
    EXPECT_TRUE(music->IsOn());

    Slider* volume = screen.transform().Find("Volume")->Object().GetComponent<Slider>();
    EXPECT_FLOAT_EQ(volume->Value(), 3);
    EXPECT_FLOAT_EQ(volume->fillRect->anchorMax.x, 0.75f);
    Dropdown* level = screen.transform().Find("Level")->Object().GetComponent<Dropdown>();
    EXPECT_EQ(level->Value(), 1) << "an index past the options is pulled in";
    EXPECT_EQ(level->captionText->text, "Two");
}

TEST_F(UiContentTest, CopyOfALiveControlPointsAtItsOwnParts)
{
    Canvas& canvas = ui::CreateCanvas(world, "Canvas");
    Slider& row = ui::CreateSlider(canvas.transform(), "Row", 0, 1, 0.25f);
    Slider* copy = Instantiate(row, &canvas.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &row);
    EXPECT_FLOAT_EQ(copy->Value(), 0.25f);
    ASSERT_TRUE(copy->fillRect);
    EXPECT_TRUE(copy->fillRect->transform().IsChildOf(copy->transform())) << "references follow the copy";
    copy->SetValue(1);
    EXPECT_FLOAT_EQ(row.fillRect->anchorMax.x, 0.25f);
    EXPECT_EQ(row.onValueChanged.ListenerCount(), 0u);
}

TEST_F(UiContentTest, BadUiFieldsAreNamedAndTheRestLoads)
{
    LogCapture log;
    auto prefab = Prefab::Parse(nlohmann::json::parse(R"({"name": "C", "components": [
        {"type": "Canvas", "renderMode": "Sideways", "sortingOrder": 3}]})"),
                                "Bad.json");
    ASSERT_TRUE(prefab);
    EXPECT_FALSE(prefab->Errors().empty());
    EXPECT_TRUE(log.Contains("Bad.json"));
    SceneObject& o = Instantiate(*prefab);
    ASSERT_NE(o.GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(o.GetComponent<Canvas>()->sortingOrder, 3);
    EXPECT_EQ(o.GetComponent<Canvas>()->renderMode, RenderMode::ScreenSpaceOverlay);
}
