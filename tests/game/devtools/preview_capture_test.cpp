// Preview pictures: AutoScreenshot in each race scene saves the screen as
// Preview/Level_007.png and moves through the levels up to the last; Screenshoot's folder and
// names; the capture verb's level range.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

#include "devtools_test_world.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "game/devtools/auto_screenshot.h"
#include "game/devtools/capture_command.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/screenshoot.h"

namespace fs = std::filesystem;

namespace
{
class PreviewCapture : public devtest::DevtoolsWorld
{
protected:
    void SetUp() override
    {
        DevtoolsWorld::SetUp();
        if (!devtools::kDeveloperBuild) GTEST_SKIP() << "the preview capture is in developer builds only";
        AutoScreenshot::goNext = true;
        AutoScreenshot::folder = out.Path();
        AutoScreenshot::lastLevel = 0;
        AutoScreenshot::onCaptured = [this](const std::string& file, bool saved, bool last) {
            shots.push_back(fs::path(file).filename().string());
            if (!saved) ++failures;
            lastSeen = last;
        };
        // Each race scene carries its own capture tool, as the race content would, and a camera
        // whose background tells the level it was made for.
        fillRace = [this](engine::World& world, engine::SceneObject& root) {
            auto& cam = world.CreateObject("Camera", &root.transform()).AddComponent<engine::Camera>();
            cam.clearFlags = engine::CameraClearFlags::SolidColor;
            cam.backgroundColor = {0.1f, 0.2f, static_cast<float>(Player().Level()) / 10.f, 1};
            root.AddComponent<AutoScreenshot>().framesToWait = framesToWait;
        };
    }
    void TearDown() override
    {
        AutoScreenshot::onCaptured = nullptr;
        AutoScreenshot::folder.clear();
        AutoScreenshot::goNext = true;
        DevtoolsWorld::TearDown();
    }
    /// Frames until the capture has stopped moving on (or the budget runs out).
    void RunCaptures(int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames && !lastSeen; ++i) Frames();
        Idle();
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(out.Path()) / "Preview"))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    devtest::TempFolder out;
    int framesToWait = 1;
    std::vector<std::string> shots;
    int failures = 0;
    bool lastSeen = false;
};
} // namespace

TEST(PreviewName, HasAtLeastThreeDigits)
{
    EXPECT_EQ(AutoScreenshot::PreviewName(7), "Preview/Level_007.png");
    EXPECT_EQ(AutoScreenshot::PreviewName(42), "Preview/Level_042.png");
    EXPECT_EQ(AutoScreenshot::PreviewName(1234), "Preview/Level_1234.png");
    EXPECT_EQ(AutoScreenshot::PreviewName(0), "Preview/Level_000.png");
}

TEST_F(PreviewCapture, PicturesEveryLevelFromTheCurrentOneToTheLast)
{
    levelCount = 8;
    Player().SetLevel(6);
    OpenRace();
    RunCaptures();
    EXPECT_EQ(shots, (std::vector<std::string>{"Level_006.png", "Level_007.png", "Level_008.png"}));
    EXPECT_EQ(Files(), shots);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(AutoScreenshot::goNext);
    EXPECT_EQ(Player().Level(), 8);
    EXPECT_EQ(loads["Gameplay"], 3);

    // Each picture is the screen of its own race scene, at the screen's size.
    for (int level : {6, 7, 8}) {
        auto shot = engine::Texture2D::Load((fs::path(out.Path()) / AutoScreenshot::PreviewName(level)).string());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->Width(), 1080);
        EXPECT_EQ(shot->Height(), 1920);
        EXPECT_NEAR(shot->GetPixel(500, 900).b, static_cast<float>(level) / 10.f, 0.01f) << level;
    }

    // goNext stays false: a later race scene pictures its level and goes nowhere.
    lastSeen = false;
    sm->ReloadScene(Ravo::SceneID::Gameplay);
    RunCaptures();
    EXPECT_EQ(shots.size(), 4u);
    EXPECT_EQ(Player().Level(), 8);
    EXPECT_EQ(loads["Gameplay"], 4);
}

TEST_F(PreviewCapture, StopsAtTheLastLevelAsked)
{
    levelCount = 20;
    AutoScreenshot::lastLevel = 3;
    Player().SetLevel(2);
    OpenRace();
    RunCaptures();
    EXPECT_EQ(shots, (std::vector<std::string>{"Level_002.png", "Level_003.png"}));
}

TEST_F(PreviewCapture, ALevelPastTheLastIsPicturedOnceAndGoesNoFurther)
{
    levelCount = 4;
    Player().SetLevel(9);
    OpenRace();
    RunCaptures();
    EXPECT_EQ(shots, std::vector<std::string>{"Level_009.png"});
    EXPECT_FALSE(AutoScreenshot::goNext);
    EXPECT_EQ(Player().Level(), 9);
    EXPECT_EQ(loads["Gameplay"], 1);
}

TEST_F(PreviewCapture, WaitsTheFramesAskedBeforeThePicture)
{
    AssetManager::SetLevelList(std::vector<LevelData>(1));
    framesToWait = 10;
    sm->OpenScene(Ravo::SceneID::Gameplay);
    int frames = 0;
    while (loads["Gameplay"] == 0 && frames < 100) Frames(), ++frames;
    Frames(9);
    EXPECT_TRUE(shots.empty());
    Frames(2);
    EXPECT_EQ(shots.size(), 1u);
}

TEST(Screenshoot, MakesItsFolderAndTakesItsOwnCamera)
{
    if (!devtools::kDeveloperBuild) GTEST_SKIP();
    devtest::TempFolder dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    {
        ResetAllSingletonsForTests();
        engine::World w;
        auto& obj = w.CreateObject("Camera");
        auto& cam = obj.AddComponent<engine::Camera>();
        auto& tool = obj.AddComponent<Screenshoot>();
        EXPECT_EQ(tool.cam.Get(), &cam);
        EXPECT_TRUE(fs::is_directory("Screenshots"));
        // A second one with its folder already there is fine too.
        auto& other = w.CreateObject("Other").AddComponent<Screenshoot>();
        EXPECT_FALSE(other.cam);
    }
    fs::current_path(before);
}

TEST(Screenshoot, NamesPicturesByLevelAndLocalTime)
{
    ResetAllSingletonsForTests();
    devtest::TempFolder data;
    const std::string oldData = engine::AppPaths::DataDir();
    engine::AppPaths::SetDataDir(data.Path());
    {
        engine::World w;
        Profile::Instance()->SetLevel(5);
        const std::string name = Screenshoot::ScreenShotName();
        EXPECT_TRUE(
            std::regex_match(name, std::regex(R"(Screenshots/screen_5_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.png)")))
            << name;
    }
    engine::AppPaths::SetDataDir(oldData);
}

TEST(CaptureLevels, RangesCountFromOneAndRunForwards)
{
    struct Case
    {
        const char* text;
        std::optional<LevelRange> range;
    };
    const Case cases[] = {
        {"3-7", LevelRange{3, 7}}, {"4", LevelRange{4, 4}}, {"1-1", LevelRange{1, 1}}, {"0-3", std::nullopt},
        {"5-2", std::nullopt},     {"a-b", std::nullopt},   {"3-", std::nullopt},      {"-3", std::nullopt},
        {"", std::nullopt},        {"2-4-6", std::nullopt}, {" 2-4", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLevelRange(c.text), c.range) << "'" << c.text << "'";
}
