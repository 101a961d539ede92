// The tools a developer build carries in the game: the debug panel and the component window
// on an object that outlives the race scenes, drawn over the game in its window once opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "devtools_test_world.h"
#include "engine/core/find_objects.h"
#include "engine/render/texture_2d.h"
#include "game/app/cli_commands.h"
#include "game/devtools/component_tuner.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/devtools_startup.h"
#include "game/devtools/ravo_debug.h"

namespace fs = std::filesystem;

TEST(DevtoolsStartup, PlacesThePanelAndTheComponentWindowForTheWholeRun)
{
    engine::World w;
    AddDevtoolsStartup(w);
    auto* panel = w.FindObjectOfType<Ravo::RavoDebug>();
    auto* tuner = w.FindObjectOfType<ComponentTuner>();
    if (!devtools::kDeveloperBuild) {
        EXPECT_FALSE(panel);
        return;
    }
    ASSERT_TRUE(panel);
    ASSERT_TRUE(tuner);
    EXPECT_EQ(panel->gameObject().Unit(), &w.PersistentUnit());
    EXPECT_FALSE(panel->opened);
    EXPECT_FALSE(tuner->visible);
}

namespace
{
/// Mean colour distance of two same-sized pictures inside a rect (pixels, y from the bottom).
float Difference(const engine::Texture2D& a, const engine::Texture2D& b, int x0, int y0, int x1, int y1)
{
    double d = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const engine::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            d += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return static_cast<float>(d / std::max(n, 1) / 3.0);
}

std::shared_ptr<engine::Texture2D> Screenshot(const std::string& file, bool openPanel, const std::string& data)
{
    ResetAllSingletonsForTests();
    std::vector<std::string> args = {"leapriders", "--assets", LR_SOURCE_ASSETS, "--data-dir", data, "--seed", "7",
                                     "--frames",   "40",       "--screenshot",   file};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<StartupHook> hooks;
    if (openPanel)
        hooks.push_back([](engine::World& w) {
            if (auto* panel = w.FindObjectOfType<Ravo::RavoDebug>()) panel->Open();
        });
    EXPECT_EQ(RunLeapRidersWith(static_cast<int>(args.size()), argv.data(), hooks), 0);
    ResetAllSingletonsForTests();
    return engine::Texture2D::Load(file);
}
} // namespace

TEST(DevtoolsStartup, TheOpenPanelIsDrawnOverTheGameInItsWindow)
{
    if (!devtools::kDeveloperBuild) GTEST_SKIP();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    devtest::TempFolder dir, dataClosed, dataOpen;
    auto closed = Screenshot(dir.Path() + "/closed.png", false, dataClosed.Path());
    auto open = Screenshot(dir.Path() + "/open.png", true, dataOpen.Path());
    ASSERT_TRUE(closed);
    ASSERT_TRUE(open);
    ASSERT_EQ(closed->Width(), open->Width());
    const int w = open->Width(), h = open->Height();
    // The three buttons sit in the lower left, a twelfth of the width high, a tenth of the
    // width above the bottom edge; the middle of the screen is the same game in both.
    const int buttonsTop = w / 10, buttonsBottom = w / 10 - w / 12;
    EXPECT_GT(Difference(*closed, *open, 4, buttonsBottom + 2, w / 2 - 4, buttonsTop - 2), 0.05f);
    EXPECT_LT(Difference(*closed, *open, w / 4, h / 3, w * 3 / 4, h * 2 / 3), 0.02f);
}
