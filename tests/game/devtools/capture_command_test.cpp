// The capture verb as a developer runs it: the real game in an offscreen window, a picture per
// level of the range, and the player's own data left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "devtools_test_world.h"
#include "engine/render/texture_2d.h"
#include "game/app/leapriders_cli.h"
#include "game/devtools/auto_screenshot.h"
#include "game/devtools/developer_build.h"
#include "support/cli_support.h"

namespace fs = std::filesystem;

namespace
{

int RunCli(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunLeapRiders(static_cast<int>(args.size()), argv.data());
}

/// How far the picture is from one flat colour: the mean distance of its pixels from their mean.
float Spread(const engine::Texture2D& t)
{
    const auto& px = t.GetPixels32();
    double mean[3] = {};
    for (const auto& p : px) mean[0] += p.r, mean[1] += p.g, mean[2] += p.b;
    for (double& m : mean) m /= static_cast<double>(px.size());
    double d = 0;
    for (const auto& p : px) d += std::abs(p.r - mean[0]) + std::abs(p.g - mean[1]) + std::abs(p.b - mean[2]);
    return static_cast<float>(d / static_cast<double>(px.size()) / 3.0);
}

class CaptureVerb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!devtools::kDeveloperBuild) GTEST_SKIP() << "the capture verb is in developer builds only";
        ResetAllSingletonsForTests();
    }
    void TearDown() override { ResetAllSingletonsForTests(); }
    devtest::TempFolder out, home;
    EnvOverride video{"SDL_VIDEODRIVER", "offscreen"};
    EnvOverride audio{"ALSOFT_DRIVERS", "null"};
    EnvOverride sdlAudio{"SDL_AUDIODRIVER", "dummy"};
    EnvOverride dataHome{"XDG_DATA_HOME", home.Path().c_str()};
};
} // namespace

TEST_F(CaptureVerb, PicturesEachLevelOfTheRangeAndLeavesThePlayersDataAlone)
{
    ASSERT_EQ(RunCli({"leapriders", "--assets", LR_SOURCE_ASSETS, "capture", "--out", out.Path(), "--levels", "2-3",
                      "--hidden", "--wait", "10"}),
              0);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(fs::path(out.Path()) / "Preview")) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Level_002.png", "Level_003.png"}));
    for (const std::string& f : files) {
        auto shot = engine::Texture2D::Load((fs::path(out.Path()) / "Preview" / f).string());
        ASSERT_TRUE(shot) << f;
        EXPECT_EQ(shot->Width(), 540);
        EXPECT_EQ(shot->Height(), 960);
        EXPECT_GT(Spread(*shot), 10.f) << f << " looks like a flat colour, not a race";
    }
    // The run moved the profile from level to level in a folder of its own.
    EXPECT_FALSE(fs::exists(fs::path(home.Path()) / "leapriders" / "save.dat"));
    EXPECT_FALSE(AutoScreenshot::onCaptured);
}

TEST_F(CaptureVerb, ABadRangeIsRefused)
{
    EXPECT_EQ(RunCli({"leapriders", "--assets", LR_SOURCE_ASSETS, "capture", "--out", out.Path(), "--levels", "5-2"}),
              2);
    EXPECT_FALSE(fs::exists(fs::path(out.Path()) / "Preview"));
}
