// How the screens sit over the race: the home and result screens are drawn over the race's own
// top bar (level, place and the progress bar with its markers), which scales by another rule,
// so on every phone shape their panels must stay clear of it. And every control of every
// screen is big enough for a thumb and lies wholly on the screen.
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/content_unit.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "support/screen_shape.h"
#include "tests/game/ui/race_hud.h"
#include "tests/game/ui/screen_test_world.h"

using namespace screentest;

using testsupport::kMinControl;
using testsupport::ScreenShape;

namespace
{
// From the reference shape through today's tall phones to a tablet, a square window and landscape.
const ScreenShape kLayoutShapes[] = {
    {"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"9:20", 1080, 2400},  {"9:21", 1080, 2520}, {"360x1000", 360, 1000},
    {"3:4", 1536, 2048},  {"1:1", 1440, 1440},    {"16:10", 1920, 1200}, {"16:9", 1920, 1080},
};

class ScreenLayout : public ScreenWorld
{
protected:
    void TearDown() override
    {
        engine::Screen::SetSize(1080, 1920);
        ScreenWorld::TearDown();
    }
    engine::SceneObject& LoadRaceHud() { return ::LoadRaceHud(*world, hudPrefab_); }
    engine::SceneObject& LoadScreen(const char* unit)
    {
        world->LoadUnitAsync(unit);
        Frame();
        engine::ContentUnit* u = world->GetUnit(unit);
        EXPECT_TRUE(u && !u->RootObjects().empty()) << unit;
        return *u->RootObjects().at(0);
    }
    static engine::Rect RectOf(engine::SceneObject& root, const char* path)
    {
        engine::Transform* t = root.transform().Find(path);
        EXPECT_TRUE(t) << path;
        const auto* layout = t ? t->Object().GetComponent<engine::RectLayout>() : nullptr;
        return layout ? layout->ScreenRect() : engine::Rect{};
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b)
    {
        const engine::Rect i = a.Intersect(b);
        return i.width > 0 && i.height > 0;
    }

private:
    std::unique_ptr<engine::Prefab> hudPrefab_;
};
} // namespace

TEST_F(ScreenLayout, HomeAndResultPanelsStayClearOfTheRaceBarOnEveryPhoneShape)
{
    engine::SceneObject& hud = LoadRaceHud();
    engine::SceneObject& home = LoadScreen("Home");
    engine::SceneObject& result = LoadScreen("Result");
    struct Panel
    {
        engine::SceneObject* screen;
        const char* path;
    };
    const Panel panels[] = {{&home, "Level"},       {&home, "ShopButton"}, {&home, "SettingsButton"},
                            {&home, "RateButton"},  {&result, "Headline"}, {&result, "Place"},
                            {&result, "NextButton"}};
    for (const ScreenShape& s : kLayoutShapes) {
        engine::Screen::SetSize(s.width, s.height);
        Frames(2);
        // The bar's band holds the markers (the bar's own rect is only the thin track).
        const engine::Rect hudParts[] = {RectOf(hud, "TopBar"), RectOf(hud, "LevelText"), RectOf(hud, "PositionText")};
        for (const Panel& p : panels) {
            const engine::Rect r = RectOf(*p.screen, p.path);
            EXPECT_GE(r.y, 0) << s.name << ": " << p.path << " runs off the bottom";
            for (const engine::Rect& h : hudParts)
                EXPECT_FALSE(Overlap(r, h))
                    << s.name << ": " << p.screen->Name() << "/" << p.path << " (top at " << s.height - r.YMax()
                    << " px) runs into the race bar (bottom at " << s.height - h.y << " px)";
        }
    }
}

TEST_F(ScreenLayout, EveryControlIsBigEnoughToTapAndOnTheScreen)
{
    for (const char* unit : {"Home", "Result", "Shop", "Settings", "Rate", "Exit"}) {
        engine::SceneObject& root = LoadScreen(unit);
        for (const ScreenShape& s : kLayoutShapes) {
            engine::Screen::SetSize(s.width, s.height);
            Frames(2);
            const float scale = root.GetComponent<engine::Canvas>()->ScaleFactor();
            for (engine::Button* b : root.GetComponentsInChildren<engine::Button>(true)) {
                const auto* layout = b->gameObject().GetComponent<engine::RectLayout>();
                ASSERT_TRUE(layout) << unit << "/" << b->gameObject().Name();
                const engine::Rect r = layout->ScreenRect();
                const std::string where = std::string(unit) + "/" + b->gameObject().Name() + " at " + s.name;
                EXPECT_GE(std::min(r.width, r.height) / scale, kMinControl) << where;
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.XMax() <= s.width && r.YMax() <= s.height) << where;
            }
        }
    }
}
