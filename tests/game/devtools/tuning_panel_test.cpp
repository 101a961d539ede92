// The tuning panel: rows copied from the template, one per key; values kept in the preference
// store as "tunning_" + key; registry-backed rows that tune every component of a type at once.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "devtools_test_world.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_registration.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/devtools_registration.h"
#include "game/devtools/ui_slider.h"
#include "game/devtools/ui_tuning.h"

using engine::LogCapture;
using engine::LogLevel;

namespace
{
/// A component with a few registered numbers, standing in for an obstacle or a runner.
struct Tunable : engine::Component
{
    float speed = 30;
    int lives = 3;
    bool loud = false;
};

class TuningPanel : public devtest::DevtoolsWorld
{
protected:
    void SetUp() override
    {
        DevtoolsWorld::SetUp();
        if (!devtools::kDeveloperBuild) GTEST_SKIP() << "the tuning panel is in developer builds only";
        auto& reg = engine::ComponentRegistry::Instance();
        engine::RegisterUiComponents(reg); // rows are copied through the registered fields
        RegisterDevtoolsComponents(reg);
        reg.Register<Tunable>("Tunable").LR_FIELD(Tunable, speed).LR_FIELD(Tunable, lives).LR_FIELD(Tunable, loud);
        engine::PreferenceStore::Default().DeleteAll();

        using namespace engine;
        Canvas& canvas = ui::CreateCanvas(w, "Tuning");
        w.BeginBatch();
        toggle = &ui::CreateToggle(canvas.transform(), "Show", true);
        save = &ui::CreateButton(canvas.transform(), "Save", "SAVE");
        load = &ui::CreateButton(canvas.transform(), "Load", "LOAD");
        RectLayout& panelNode = ui::CreatePanel(canvas.transform(), "TunningPanel");
        panel = &panelNode.gameObject();
        content = &ui::CreatePanel(panelNode.transform(), "Content").gameObject();
        // The row template: name, slider and value; kept hidden, copied for each row.
        RectLayout& rowNode = ui::CreatePanel(canvas.transform(), "RowTemplate");
        templ = &rowNode.gameObject();
        auto& row = templ->AddComponent<UISlider>();
        row.txtName = &ui::CreateText(rowNode.transform(), "Name", "");
        row.txtNumb = &ui::CreateText(rowNode.transform(), "Number", "");
        row.slider = &ui::CreateSlider(rowNode.transform(), "Slider", 0, 1, 0);
        templ->SetActive(false);
        tuning = &canvas.gameObject().AddComponent<UITuning>();
        tuning->toggleHide = toggle;
        tuning->btnSave = save;
        tuning->btnLoad = load;
        tuning->TunningPanel = panel;
        tuning->prefab = templ;
        tuning->content = content;
        w.EndBatch();
        Frames();
    }
    /// A row whose callback records what it receives.
    void AddRow(const std::string& key, float value, float min, float max)
    {
        tuning->AddNewTunningOption(key, value, min, max, [this, key](float v) { received[key].push_back(v); });
    }
    UISlider& Row(const std::string& key) { return *tuning->dictUISlider.at(key).Get(); }

    engine::Toggle* toggle = nullptr;
    engine::Button *save = nullptr, *load = nullptr;
    engine::SceneObject *panel = nullptr, *content = nullptr, *templ = nullptr;
    UITuning* tuning = nullptr;
    std::map<std::string, std::vector<float>> received;
};
} // namespace

TEST_F(TuningPanel, StartsHiddenAndTheToggleShowsIt)
{
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(panel->ActiveSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(panel->ActiveSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(TuningPanel, ARowIsACopyOfTheTemplateUnderContent)
{
    AddRow("speed", 2.5f, 0, 10);
    ASSERT_EQ(content->transform().ChildCount(), 1u);
    engine::SceneObject& rowObj = content->transform().GetChild(0)->Object();
    EXPECT_EQ(rowObj.Name(), "speed");
    EXPECT_TRUE(rowObj.ActiveSelf());
    EXPECT_FALSE(templ->ActiveSelf()) << "the template stays hidden";
    UISlider& row = Row("speed");
    EXPECT_EQ(&row.gameObject(), &rowObj);
    EXPECT_EQ(row.txtName->text, "speed");
    EXPECT_EQ(row.txtNumb->text, "2.5");
    EXPECT_FLOAT_EQ(row.slider->MinValue(), 0);
    EXPECT_FLOAT_EQ(row.slider->MaxValue(), 10);
    EXPECT_FLOAT_EQ(row.value(), 2.5f);
    EXPECT_EQ(received["speed"], std::vector<float>{2.5f}) << "the callback hears the first value once";
    EXPECT_EQ(tuning->listKey, std::vector<std::string>{"speed"});

    // Dragging the slider reaches the row and its callback.
    row.slider->SetValue(7.25f);
    EXPECT_EQ(row.txtNumb->text, "7.25");
    EXPECT_FLOAT_EQ(row.value(), 7.25f);
    EXPECT_EQ(received["speed"].back(), 7.25f);
}

TEST_F(TuningPanel, AKeyIsAddedOnlyOnce)
{
    AddRow("speed", 1, 0, 10);
    LogCapture log;
    AddRow("speed", 5, 0, 10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Already added this key: speed"));
    EXPECT_EQ(content->transform().ChildCount(), 1u);
    EXPECT_FLOAT_EQ(Row("speed").value(), 1);
    EXPECT_EQ(tuning->listKey.size(), 1u);
}

TEST_F(TuningPanel, SaveAndLoadGoThroughThePreferenceStore)
{
    AddRow("speed", 2.5f, 0, 10);
    AddRow("gravity", 20, 5, 40);
    {
        LogCapture log;
        save->onClick.Invoke();
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Save speed = 2.5"));
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Save gravity = 20"));
    }
    engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
    EXPECT_FLOAT_EQ(prefs.GetFloat("tunning_speed"), 2.5f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("tunning_gravity"), 20);

    Row("speed").SetValue(9);
    Row("gravity").SetValue(6);
    received.clear();
    LogCapture log;
    load->onClick.Invoke();
    EXPECT_FLOAT_EQ(Row("speed").value(), 2.5f);
    EXPECT_FLOAT_EQ(Row("gravity").value(), 20);
    EXPECT_EQ(received["speed"], std::vector<float>{2.5f});
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Load speed = 2.5"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Load gravity = 20"));
}

TEST_F(TuningPanel, LoadWithNothingStoredNamesEachKeyAndChangesNothing)
{
    AddRow("speed", 2.5f, 0, 10);
    AddRow("gravity", 20, 5, 40);
    received.clear();
    LogCapture log;
    tuning->Load();
    int missing = 0;
    for (const auto& line : log.Lines()) missing += line.text.rfind("Doesn't has key ", 0) == 0;
    EXPECT_EQ(missing, 2);
    EXPECT_TRUE(log.Contains("Doesn't has key speed"));
    EXPECT_TRUE(log.Contains("Doesn't has key gravity"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FLOAT_EQ(Row("speed").value(), 2.5f);
    EXPECT_FLOAT_EQ(Row("gravity").value(), 20);
    EXPECT_TRUE(received.empty());
}

TEST_F(TuningPanel, ValuesStoredByAnEarlierRunComeBackOnLoad)
{
    engine::PreferenceStore::Default().SetFloat(UITuning::PrefKey("speed"), 4.5f);
    AddRow("speed", 1, 0, 10);
    tuning->Load();
    EXPECT_FLOAT_EQ(Row("speed").value(), 4.5f);
    EXPECT_EQ(received["speed"], (std::vector<float>{1, 4.5f}));
}

TEST_F(TuningPanel, ARegisteredFieldTunesEveryComponentOfItsType)
{
    auto& a = w.CreateObject("A").AddComponent<Tunable>();
    auto& b = w.CreateObject("B").AddComponent<Tunable>();
    a.speed = 12;
    b.speed = 40;
    ASSERT_TRUE(tuning->AddTunningField("Tunable", "speed", 0, 50));
    UISlider& row = Row("Tunable.speed");
    EXPECT_FLOAT_EQ(row.value(), 12) << "starts at the first component's value";
    row.SetValue(33);
    EXPECT_FLOAT_EQ(a.speed, 33);
    EXPECT_FLOAT_EQ(b.speed, 33);

    ASSERT_TRUE(tuning->AddTunningField("Tunable", "lives", 0, 9));
    Row("Tunable.lives").SetValue(5.6f);
    EXPECT_EQ(a.lives, 6);
    EXPECT_EQ(b.lives, 6);

    // Kept between runs like any row.
    tuning->Save();
    EXPECT_FLOAT_EQ(engine::PreferenceStore::Default().GetFloat("tunning_Tunable.speed"), 33);
}

TEST_F(TuningPanel, FieldsThatCannotBeSlidAreRefused)
{
    LogCapture log;
    EXPECT_FALSE(tuning->AddTunningField("Tunable", "loud", 0, 1));
    EXPECT_FALSE(tuning->AddTunningField("Tunable", "nothing", 0, 1));
    EXPECT_FALSE(tuning->AddTunningField("NoSuchType", "speed", 0, 1));
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(tuning->listKey.empty());
}

TEST_F(TuningPanel, WithoutATemplateNoRowIsMade)
{
    tuning->prefab = nullptr;
    LogCapture log;
    AddRow("speed", 1, 0, 10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'speed' is not added"));
    EXPECT_TRUE(tuning->dictUISlider.empty());
}

TEST_F(TuningPanel, ControlsThatOutliveThePanelNoLongerReachIt)
{
    AddRow("speed", 1, 0, 10);
    toggle->transform().SetParent(nullptr, true); // kept elsewhere
    save->transform().SetParent(nullptr, true);
    EXPECT_EQ(toggle->onValueChanged.ListenerCount(), 1u);
    w.Destroy(&tuning->gameObject());
    Frames();
    EXPECT_EQ(toggle->onValueChanged.ListenerCount(), 0u);
    EXPECT_EQ(save->onClick.ListenerCount(), 0u);
    toggle->SetIsOn(true); // nothing left to call
}

TEST(UISliderFormat, ShowsAtMostTwoDecimals)
{
    struct Case
    {
        float v;
        const char* text;
    };
    for (const Case c : {Case{1.5f, "1.5"}, Case{2, "2"}, Case{0.125f, "0.13"}, Case{-0.004f, "0"}, Case{10.999f, "11"},
                         Case{-2.25f, "-2.25"}, Case{1234.5678f, "1234.57"}, Case{0, "0"}})
        EXPECT_EQ(UISlider::FormatValue(c.v), c.text) << c.v;
}
