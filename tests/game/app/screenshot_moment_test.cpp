// Screenshots at a moment of the race: the real game in an offscreen window, the autopilot
// aiming through the real pointer, and a watcher that saves the frame where the player aims
// with the preview line (or the last one before the leap), or gives up and fails the run.
// Each test plays the game once, and ctest gives every test a process of its own: a second
// autoplay game in one process stays on the home screen (SceneManager::Initialized outlives
// ResetAllSingletonsForTests, so the autopilot makes an empty scene manager before the real one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "engine/routine/routine_system.h"
#include "game/app/cli_commands.h"
#include "game/app/leapriders_cli.h"
#include "game/app/screenshot_moment.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/util/singleton.h"

namespace fs = std::filesystem;

namespace
{
/// What the observer saw at the end of each frame: whether the runner was on the ground with its
/// preview line up and carrying points, and for the last such frame the screen, the frame
/// before it, and where the line's points fall on the screen (pixels from the bottom left).
struct AimLog
{
    std::vector<int64_t> aimed;
    int64_t lastFrame = 0;
    int64_t watchFrom = 0; ///< screens are kept from this frame on
    std::shared_ptr<engine::Texture2D> screen, previous;
    /// The last aimed frame, the frame before it and the first frame after it.
    std::shared_ptr<engine::Texture2D> aimedScreen, beforeAimedScreen, afterAimedScreen;
    std::vector<engine::Vector2> linePoints;
    bool Aimed(int64_t frame) const { return std::find(aimed.begin(), aimed.end(), frame) != aimed.end(); }
};

class AimObserver : public engine::Component
{
public:
    AimLog* log = nullptr;
    void Start() override { engine::StartRoutine(*this, Watch()); }

private:
    engine::Routine Watch()
    {
        for (;;) {
            co_await engine::WaitForEndOfFrame();
            const int64_t frame = engine::Time::FrameCount();
            log->lastFrame = frame;
            if (frame >= log->watchFrom) {
                std::swap(log->screen, log->previous);
                if (!log->screen)
                    log->screen =
                        std::make_shared<engine::Texture2D>(engine::Screen::Width(), engine::Screen::Height());
                engine::RenderSystem::Of(world()).CaptureScreen(*log->screen);
            }
            const Gameplay* gp = Gameplay::Instance();
            const Character* player = gp ? gp->Player() : nullptr;
            const engine::LineRenderer* line = player ? player->lineRenderer.Get() : nullptr;
            if (!line || player->GetState() != Character::State::Running || !line->gameObject().ActiveInHierarchy() ||
                line->PositionCount() < 2) {
                if (frame >= log->watchFrom && log->Aimed(frame - 1))
                    log->afterAimedScreen = std::make_shared<engine::Texture2D>(*log->screen);
                continue;
            }
            log->aimed.push_back(frame);
            if (frame < log->watchFrom) continue;
            // Keep this frame's pictures: copies, the buffers are reused.
            log->aimedScreen = std::make_shared<engine::Texture2D>(*log->screen);
            log->beforeAimedScreen = log->previous ? std::make_shared<engine::Texture2D>(*log->previous) : nullptr;
            log->linePoints.clear();
            if (const engine::Camera* cam = gp->subCamera.Get()) // the race camera
                for (int i = 0; i < line->PositionCount(); ++i) {
                    const engine::Vector3 p = cam->WorldToScreenPoint(line->WorldPosition(i));
                    log->linePoints.push_back({p.x, p.y});
                }
        }
    }
};

/// Asks the game to quit in the given frame.
class QuitAt : public engine::Component
{
public:
    int64_t frame = 0;
    void Update() override
    {
        if (engine::Time::FrameCount() >= frame) world().RequestQuit();
    }
};

/// Mean colour distance of two same-sized pictures, 0..1 per channel.
float Difference(const engine::Texture2D& a, const engine::Texture2D& b)
{
    double d = 0;
    const auto &pa = a.GetPixels32(), &pb = b.GetPixels32();
    for (std::size_t i = 0; i < pa.size(); ++i)
        d += std::abs(pa[i].r - pb[i].r) + std::abs(pa[i].g - pb[i].g) + std::abs(pa[i].b - pb[i].b);
    return static_cast<float>(d / static_cast<double>(pa.size()) / 3.0 / 255.0);
}

/// Share of the points, inside both pictures, where `lined` differs from `bare` by more than a
/// few percent per channel on average (the preview line drawn over whatever is behind it).
float ChangedAt(const engine::Texture2D& lined, const engine::Texture2D& bare,
                const std::vector<engine::Vector2>& points)
{
    int on = 0, changed = 0;
    for (const engine::Vector2& p : points) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= lined.Width() || y >= lined.Height()) continue;
        ++on;
        const engine::Color a = lined.GetPixel(x, y), b = bare.GetPixel(x, y);
        changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3 * 0.03f;
    }
    return on ? static_cast<float>(changed) / static_cast<float>(on) : 0.f;
}

/// The line's points but the first and the last (which can be behind the runner's head, or
/// past the landing behind an obstacle).
std::vector<engine::Vector2> InnerPoints(const std::vector<engine::Vector2>& points)
{
    return points.size() > 2 ? std::vector<engine::Vector2>(points.begin() + 1, points.end() - 1)
                             : std::vector<engine::Vector2>{};
}

class ScreenshotMomentRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir_ = fs::temp_directory_path() / ("lr-shot-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        ResetAllSingletonsForTests();
        fs::remove_all(dir_);
    }

    /// The launcher on these arguments with the source content and a data folder of its own, which
    /// starts at level 4 (no tutorial, no lesson banner: the autopilot aims at the first obstacle).
    int Run(std::vector<std::string> args, const std::string& data, std::vector<StartupHook> hooks = {})
    {
        const std::string folder = (dir_ / data).string();
        if (!fs::exists(folder)) {
            ResetAllSingletonsForTests();
            EXPECT_EQ(Launch({"--data-dir", folder, "profile", "--set", "level=4"}, {}), 0);
        }
        args.insert(args.end(), {"--data-dir", folder, "--assets", LR_SOURCE_ASSETS, "--seed", "7"});
        ResetAllSingletonsForTests();
        return Launch(std::move(args), std::move(hooks));
    }
    StartupHook Observe(AimLog& log)
    {
        return [&log](engine::World& w) {
            auto& obj = w.CreateObject("AimObserver");
            obj.AddComponent<AimObserver>().log = &log;
            w.DontDestroyOnLoad(obj);
        };
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    /// An autoplay run that takes its picture at `when`, watched from frame 200 on.
    void TakeFrom200(const std::string& shot, const std::string& when, AimLog& seen)
    {
        seen.watchFrom = 200;
        ASSERT_EQ(Run({"--autoplay", "--frames", "200", "--screenshot", shot, "--screenshot-when", when}, "a",
                      {Observe(seen)}),
                  0);
        ASSERT_EQ(ScreenshotMoment::LastOutcome(), ScreenshotMoment::Outcome::Taken);
    }

private:
    static int Launch(std::vector<std::string> args, std::vector<StartupHook> hooks)
    {
        args.insert(args.begin(), "leapriders");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return RunLeapRidersWith(static_cast<int>(args.size()), argv.data(), std::move(hooks));
    }
    fs::path dir_;
};
} // namespace

TEST_F(ScreenshotMomentRun, AimingSavesTheFirstFrameFromNWithTheLineOnScreen)
{
    AimLog seen;
    const std::string shot = File("aiming.png");
    ASSERT_NO_FATAL_FAILURE(TakeFrom200(shot, "aiming", seen));
    const int64_t k = ScreenshotMoment::LastFrame();
    ASSERT_GT(k, 200) << "at level 4 the first aim comes after a few seconds of running";
    EXPECT_TRUE(seen.Aimed(k)) << "the picture shows frame " << k << ", where the player must be aiming";
    for (int64_t f = 200; f < k; ++f) EXPECT_FALSE(seen.Aimed(f)) << "frame " << f << " was aimed already";
    EXPECT_EQ(seen.lastFrame, k) << "the run ends with the picture";

    auto picture = engine::Texture2D::Load(shot);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(seen.aimedScreen && seen.beforeAimedScreen);
    ASSERT_EQ(picture->Width(), seen.aimedScreen->Width());
    ASSERT_EQ(picture->Height(), seen.aimedScreen->Height());
    // The file is the screen of frame k, not of the frame before (the measure tells them apart).
    EXPECT_LT(Difference(*picture, *seen.aimedScreen), 0.002f);
    EXPECT_GT(Difference(*seen.beforeAimedScreen, *seen.aimedScreen), 0.004f);
    // Where the line's points are, the picture differs from the frame of the press (no line yet).
    const std::vector<engine::Vector2> line = InnerPoints(seen.linePoints);
    ASSERT_GE(line.size(), 4u);
    EXPECT_GE(ChangedAt(*picture, *seen.beforeAimedScreen, line), 0.6f);
}

TEST_F(ScreenshotMomentRun, ReleaseSavesTheLastAimedFrameBeforeTheLeap)
{
    AimLog seen;
    const std::string shot = File("release.png");
    ASSERT_NO_FATAL_FAILURE(TakeFrom200(shot, "release", seen));
    const int64_t k = ScreenshotMoment::LastFrame();
    EXPECT_TRUE(seen.Aimed(k));
    EXPECT_TRUE(seen.Aimed(k - 5)) << "the aim was held over several frames; the picture is its end";
    EXPECT_FALSE(seen.Aimed(k + 1)) << "the next frame is the leap";
    EXPECT_EQ(seen.lastFrame, k + 1) << "the run ends once the leap shows the aim was over";

    auto picture = engine::Texture2D::Load(shot);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(seen.aimedScreen && seen.afterAimedScreen);
    EXPECT_LT(Difference(*picture, *seen.aimedScreen), 0.002f);
    // Where the line's points are, the picture differs from the frame of the leap (line hidden).
    const std::vector<engine::Vector2> line = InnerPoints(seen.linePoints);
    ASSERT_GE(line.size(), 4u);
    EXPECT_GE(ChangedAt(*picture, *seen.afterAimedScreen, line), 0.6f);
}

TEST_F(ScreenshotMomentRun, NobodyAimingGivesUpAfterTheLimitWithoutAPicture)
{
    AimLog seen;
    engine::LogCapture log;
    const std::string shot = File("never.png");
    // No autopilot: nobody touches the screen.
    EXPECT_EQ(Run({"--frames", "10", "--screenshot-within", "20", "--screenshot", shot, "--screenshot-when", "aiming"},
                  "a", {Observe(seen)}),
              1);
    EXPECT_EQ(ScreenshotMoment::LastOutcome(), ScreenshotMoment::Outcome::GaveUp);
    EXPECT_EQ(seen.lastFrame, 30);
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "did not aim between frames 10 and 30"));
}

TEST_F(ScreenshotMomentRun, ARunThatEndsBeforeTheMomentFails)
{
    engine::LogCapture log;
    const std::string shot = File("early.png");
    const StartupHook quitEarly = [](engine::World& w) {
        auto& obj = w.CreateObject("QuitAt");
        obj.AddComponent<QuitAt>().frame = 5;
        w.DontDestroyOnLoad(obj);
    };
    EXPECT_EQ(Run({"--screenshot", shot, "--screenshot-when", "release"}, "a", {quitEarly}), 1);
    EXPECT_EQ(ScreenshotMoment::LastOutcome(), ScreenshotMoment::Outcome::Pending);
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "before the moment (release) came"));
}

TEST_F(ScreenshotMomentRun, PodiumWaitsForTheCameraOnThePodiumAndTheWindowSetsThePicturesSize)
{
    const std::string shot = File("podium.png");
    ASSERT_EQ(Run({"--autoplay", "--races", "2", "--window", "240x400", "--screenshot", shot, "--screenshot-when",
                   "podium", "--screenshot-within", "4000"},
                  "p"),
              0);
    ASSERT_EQ(ScreenshotMoment::LastOutcome(), ScreenshotMoment::Outcome::Taken);
    auto picture = engine::Texture2D::Load(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 240);
    EXPECT_EQ(picture->Height(), 400);
}
