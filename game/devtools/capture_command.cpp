#include "game/devtools/capture_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <exception>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <utility>

#include "engine/app/sdl_platform.h"
#include "engine/core/app_paths.h"
#include "engine/core/content_unit.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/app/cli_commands.h"
#include "game/app/cli_numbers.h"
#include "game/app/data_folder.h"
#include "game/content/asset_manager.h"
#include "game/data/profile.h"
#include "game/devtools/auto_screenshot.h"
#include "game/devtools/developer_build.h"
#include "game/ui/scene_base.h"
#include "game/ui/scene_names.h"

namespace Log = engine::Log;

namespace
{
struct CaptureOptions
{
    std::string out;
    std::string levels; ///< "A-B" or "A"; empty: every level
    int wait = 30;      ///< frames drawn in a race scene before its picture (the splash has gone by then)
    bool hidden = false;
};

/// A race scene that shows nothing for this many frames past the wait has failed to arrive.
constexpr int64_t kFramesPerLevel = 900;

bool ParseInt(std::string_view text, int& out)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

/// A data folder of the run's own, removed when the run ends.
struct TemporaryDataDir
{
    std::string path;
    TemporaryDataDir()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "leapriders_capture_XXXXXX").string();
        if (::mkdtemp(dir.data())) path = dir;
    }
    ~TemporaryDataDir()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

int RunCapture(CliContext& ctx, const CaptureOptions& o)
{
    LevelRange range{1, std::max(1, static_cast<int>(AssetManager::LevelList().size()))};
    if (!o.levels.empty()) {
        const std::optional<LevelRange> asked = ParseLevelRange(o.levels);
        if (!asked) {
            Log::Errorf("capture: --levels {}: expected A-B or A, levels from 1 and A <= B", o.levels);
            return 2;
        }
        range = *asked;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(o.out) / "Preview", ec);
    if (ec) {
        Log::Errorf("capture: the folder {}/Preview cannot be made: {}", o.out, ec.message());
        return 1;
    }

    // The run moves the profile from level to level: it must not be the player's own.
    std::unique_ptr<TemporaryDataDir> scratch;
    if (ctx.dataDir.empty()) {
        scratch = std::make_unique<TemporaryDataDir>();
        if (scratch->path.empty()) {
            Log::Error("capture: no temporary data folder can be made; give one with --data-dir");
            return 1;
        }
        engine::AppPaths::SetDataDir(scratch->path);
        Log::Infof("capture: this run keeps its player data in {} (removed at the end)", scratch->path);
    } else if (const int rc = ClaimDataFolder(ctx)) {
        return rc;
    }

    AutoScreenshot::goNext = true;
    AutoScreenshot::folder = o.out;
    AutoScreenshot::lastLevel = range.last;
    int written = 0, failed = 0;
    bool finished = false;
    int64_t frame = 0, lastProgress = 0;
    AutoScreenshot::onCaptured = [&](const std::string& file, bool saved, bool last) {
        (saved ? written : failed) += 1;
        finished = last;
        lastProgress = frame;
    };

    int exitCode = 0;
    {
        engine::World world;
        for (std::size_t i = 0; i < ctx.startupHooks.size(); ++i) {
            try {
                ctx.startupHooks[i](world);
            } catch (const std::exception& e) {
                Log::Errorf("capture: start-up hook {} failed: {}; going on without it", i, e.what());
            }
        }
        const std::string raceScene = Ravo::SceneNames::GetSceneName(Ravo::SceneID::Gameplay);
        const int wait = o.wait, firstLevel = range.first;
        bool firstRace = true;
        world.AddUnitLoadedListener([&world, &firstRace, raceScene, wait, firstLevel](engine::ContentUnit& unit) {
            if (unit.Name() != raceScene) return;
            // The first race starts at the first level: set before the race sets itself up (its Start).
            if (std::exchange(firstRace, false))
                if (Profile* profile = Profile::Instance()) profile->SetLevel(firstLevel);
            // Under the race screen's root, which the scene manager keeps when it lets the unit go.
            engine::Transform* screen = nullptr;
            for (engine::SceneObject* root : unit.RootObjects())
                if (root->GetComponent<Ravo::SceneBase>()) screen = &root->transform();
            if (!screen) {
                Log::Errorf("capture: the unit {} holds no screen; no picture of this race", unit.Name());
                return;
            }
            engine::SceneObject& obj = world.CreateObject("AutoScreenshot", screen);
            obj.AddComponent<AutoScreenshot>().framesToWait = wait;
        });

        engine::WindowOptions window;
        window.hidden = o.hidden;
        window.vsync = false;
        engine::SdlPlatform sdl(window);
        if (!sdl.Open()) {
            Log::Error("capture: no window can be opened, so nothing can be pictured (SDL_VIDEODRIVER=offscreen "
                       "needs no display)");
            exitCode = 1;
        } else {
            const int64_t budget = kFramesPerLevel + wait;
            engine::RunOptions run;
            run.realTime = false; // fixed frames, as fast as they draw
            run.beforeFrame = [&](engine::World& w, int64_t f) {
                frame = f;
                if (finished) w.RequestQuit();
                if (f - lastProgress > budget) {
                    Log::Errorf("capture: no picture in {} frames; the race scene did not arrive or did not move on",
                                budget);
                    w.RequestQuit();
                }
            };
            const engine::RunResult result = sdl.Run(world, run);
            if (result.failed) exitCode = 1;
        }
    }
    AutoScreenshot::onCaptured = nullptr;
    AutoScreenshot::folder.clear();
    AutoScreenshot::lastLevel = 0;

    const int expected = range.last - range.first + 1;
    Log::Infof("capture: {} of {} pictures written to {}/Preview", written, expected, o.out);
    if (written < expected || failed > 0) {
        Log::Errorf("capture: levels {}-{}: {} pictures written, {} failed, {} missing", range.first, range.last,
                    written, failed, std::max(0, expected - written - failed));
        return 1;
    }
    return exitCode;
}
} // namespace

std::optional<LevelRange> ParseLevelRange(const std::string& text)
{
    LevelRange r;
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseInt(text, r.first)) return std::nullopt;
        r.last = r.first;
    } else if (!ParseInt(std::string_view(text).substr(0, dash), r.first) ||
               !ParseInt(std::string_view(text).substr(dash + 1), r.last)) {
        return std::nullopt;
    }
    if (r.first < 1 || r.last < r.first) return std::nullopt;
    return r;
}

void AddCaptureCommand(CLI::App& app, CliContext& ctx)
{
    if (!devtools::kDeveloperBuild) return;
    auto o = std::make_shared<CaptureOptions>();
    CLI::App* sub = AddVerb(app, ctx, "capture", "Save a preview picture of each level (DIR/Preview/Level_007.png)",
                            [o](CliContext& c) { return RunCapture(c, *o); });
    sub->add_option("--out", o->out, "Folder the Preview folder is made in")->required();
    sub->add_option("--levels", o->levels, "Levels to picture, A-B or A (default: every level of the level file)");
    sub->add_option("--wait", o->wait, "Frames drawn in each race scene before its picture (default: 30)")
        ->check(CliCheck::Integer(1, 100000));
    sub->add_flag("--hidden", o->hidden, "Do not show the window (it still draws)");
}
