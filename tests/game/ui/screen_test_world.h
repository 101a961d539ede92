#pragma once
// The game's real screen units in a headless world: the start-up unit "GameManager" (scene
// manager, shields, splash) and every screen from assets/scenes, with fake outside services.
// The race unit is a stand-in carrying only its screen component, so these tests do not
// depend on the race's content. Taps go through scripted input at the centre of a node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/content_unit_loader.h"
#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/content_unit.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/device/device_backend.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_layout.h"
#include "game/app/game_setup.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "support/fake_services.h"
#include "support/url_recorder.h"

namespace screentest
{
using Ravo::SceneID;
using Ravo::SceneManager;

/// Loads a unit from the content folder; "Gameplay" is a stand-in with only its screen.
inline bool LoadUnit(engine::World& w, engine::ContentUnit& unit)
{
    if (unit.Name() == "Gameplay") {
        w.CreateObject("Gameplay").AddComponent<Ravo::UIGameplay>().aliveAfterClose = false;
        return true;
    }
    return engine::LoadContentUnitFromAssets(w, unit);
}

class ScreenWorld : public ::testing::Test, public ServicesFixture
{
protected:
    void SetUp() override
    {
        engine::Device::Reset();
        engine::Device::SetBackend(urls);
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        engine::Resources::ClearCache();
        RegisterGameComponents();
        world->SetUnitLoader(&LoadUnit);
        input = &engine::InputSystem::Of(*world).Scripted();
    }
    void TearDown() override { engine::Device::Reset(); }

    /// The start-up unit arrives and its scene manager wakes.
    void StartUp()
    {
        world->LoadUnitAsync("GameManager");
        Frame();
        sm = SceneManager::Instance();
        ASSERT_TRUE(sm);
        ASSERT_NE(sm->SceneNode(), nullptr) << "the scene manager of the start-up unit";
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }

    Ravo::Popup* TopPopup() const { return sm->VisiblePopups().empty() ? nullptr : sm->VisiblePopups().back().Get(); }
    Ravo::Scene* TopScene() const { return sm->VisibleScenes().empty() ? nullptr : sm->VisibleScenes().back().Get(); }
    std::vector<std::string> VisibleSceneNames() const
    {
        std::vector<std::string> out;
        for (auto& s : sm->VisibleScenes())
            if (s) out.push_back(s->gameObject().Name());
        return out;
    }
    /// A loaded screen's object by scene id; fails the test when it is not loaded.
    engine::SceneObject& ScreenObject(SceneID id)
    {
        Ravo::SceneBase* s = sm->GetLoadedScene(id);
        EXPECT_TRUE(s) << Ravo::SceneNames::GetSceneName(id) << " is not loaded";
        return s ? s->gameObject() : *nullObject_;
    }
    /// The object at a path below a loaded screen's root.
    engine::SceneObject* Node(SceneID id, const std::string& path)
    {
        Ravo::SceneBase* s = sm->GetLoadedScene(id);
        engine::Transform* t = s ? s->transform().Find(path) : nullptr;
        return t ? &t->Object() : nullptr;
    }
    /// Centre of a node's rect in screen pixels (origin bottom-left).
    static engine::Vector2 CentreOf(const engine::SceneObject& o)
    {
        const auto* layout = o.GetComponent<engine::RectLayout>();
        return layout ? layout->ScreenRect().Center() : engine::Vector2(-1, -1);
    }
    /// Taps the centre of a node below a screen, then lets the screens act.
    void Tap(SceneID id, const std::string& path, int frames = 40)
    {
        engine::SceneObject* o = Node(id, path);
        ASSERT_TRUE(o) << path;
        input->Next().Tap(CentreOf(*o));
        Frames(frames);
    }
    void BackKey(int frames = 40)
    {
        input->Next().TapKey(engine::KeyCode::Escape);
        Frames(frames);
    }
    /// Opens the race stand-in and the home screen, as the race's start does.
    void ToHome()
    {
        sm->OpenScene(SceneID::Gameplay);
        sm->OpenScene(SceneID::Home);
        Frames(60);
        ASSERT_EQ(VisibleSceneNames(), (std::vector<std::string>{"Gameplay", "Home"}));
    }
    /// The home screen has taken a tap as the start of the race: it closed itself.
    bool RaceStarted() const
    {
        const Ravo::SceneBase* home = sm->GetLoadedScene(SceneID::Home);
        return home && !home->gameObject().ActiveInHierarchy() && !TopPopup();
    }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> out;
        for (const auto& l : log.Lines())
            if (l.level >= engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    engine::LogCapture log;
    std::shared_ptr<UrlRecorder> urls = std::make_shared<UrlRecorder>();
    engine::ScriptedInput* input = nullptr;
    SceneManager* sm = nullptr;

private:
    engine::SceneObject* nullObject_ = nullptr;
};
} // namespace screentest
