// A race on the shipped content as the window draws it: a field of nine runners on the
// track of each theme, with the camera of the race scene.
#include <filesystem>

#include "game/util/singleton.h"
#include "support/gl_window_fixture.h"
#include "tests/game/presentation/race_view.h"
#include "tests/game/race/race_test_world.h"

using namespace gltest;
using namespace racetest;

namespace
{
class RaceGlTest : public GlWindowTest
{
protected:
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        GlWindowTest::SetUp();
    }
};
} // namespace

TEST_F(RaceGlTest, ARaceFrameOfEachThemeStaysWithinTheDrawCallBudget)
{
    for (const char* theme : {"WildWestTown", "Beach", "Forest"}) {
        world_.reset();
        RenderSettings::Reset();
        RaceWorld rw(7);
        Field field = BuildField(rw, MixedLevel(theme, 12), 8);
        AddRaceView(rw);
        rw.Step(2);
        StartRace(field);
        AutoAim aim(rw, *field.player, *field.platform);
        RunOptions o;
        o.maxFrames = 240; // four seconds: the field is under way, the first obstacle near
        o.realTime = false;
        o.beforeFrame = [&](World&, int64_t) { aim.BeforeFrame(); };
        ASSERT_FALSE(platform->Run(rw.w, o).failed) << theme;
        ASSERT_TRUE(Renderer().ReadScreenPixels(shot));

        const GlFrameStats& stats = Renderer().LastFrame();
        EXPECT_LE(stats.drawCalls, 150) << theme;
        EXPECT_EQ(stats.views, 2) << theme; // the shadow camera and the race camera
        EXPECT_GT(stats.instances, 50) << theme;
        // The sky fills the top of the picture; the road the lower half is not black.
        EXPECT_GT(Pixel(kWidth / 2, kHeight - 2).b, 0.3f) << theme;
        EXPECT_GT(Diff(Pixel(kWidth / 2, kHeight / 4), Color::Black()), 0.1f) << theme;
        const auto path = std::filesystem::temp_directory_path() / (std::string("lr_race_") + theme + ".png");
        platform->SaveScreenshot(path.string());
    }
}
