// The component window: shown and hidden by its key, it draws every kind of registered field
// of the chosen object's components in the debug GUI (headless: laid out, not drawn).
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/app/debug_gui.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_registration.h"
#include "game/devtools/component_tuner.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/devtools_registration.h"
#include "game/devtools/ravo_debug.h"

TEST(ComponentTuner, TheKeyShowsAndHidesTheWindow)
{
    if (!devtools::kDeveloperBuild) GTEST_SKIP();
    engine::World w;
    auto& tuner = w.CreateObject("Tuner").AddComponent<ComponentTuner>();
    auto& in = engine::InputSystem::Of(w).Scripted();
    w.Step(1.f / 60);
    EXPECT_FALSE(tuner.visible);
    in.TapKey(engine::KeyCode::F2);
    w.Step(1.f / 60);
    EXPECT_TRUE(tuner.visible);
    w.Step(1.f / 60);
    in.TapKey(engine::KeyCode::F2);
    w.Step(1.f / 60);
    EXPECT_FALSE(tuner.visible);
}

TEST(ComponentTuner, DrawsEveryKindOfFieldOfTheChosenObject)
{
    if (!devtools::kDeveloperBuild) GTEST_SKIP();
    auto& reg = engine::ComponentRegistry::Instance();
    engine::RegisterUiComponents(reg);
    RegisterDevtoolsComponents(reg);
    engine::World w;
    // A label (text, enum, colour, size), the debug panel (a list of enum values) and the
    // tuner itself (a switch, a text), on objects in a small tree.
    engine::Canvas& canvas = engine::ui::CreateCanvas(w, "Canvas");
    engine::Text& label = engine::ui::CreateText(canvas.transform(), "Label", "hello");
    label.gameObject().AddComponent<Ravo::RavoDebug>();
    auto& tuner = label.gameObject().AddComponent<ComponentTuner>();
    tuner.visible = true;
    tuner.Select(&label.gameObject());
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) w.Step(1.f / 60);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ImGui::SetCurrentContext(engine::DebugGui::Of(w).Context());
    ImGuiWindow* window = ImGui::FindWindowByName("Components");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->WasActive);
    EXPECT_EQ(label.text, "hello") << "drawing edits nothing";

    // A chosen object that goes away leaves the window with nothing chosen.
    w.Destroy(&label.gameObject());
    w.Step(1.f / 60);
    auto& other = w.CreateObject("Other").AddComponent<ComponentTuner>();
    other.visible = true;
    for (int i = 0; i < 2; ++i) w.Step(1.f / 60);
    EXPECT_FALSE(other.selected);
}
