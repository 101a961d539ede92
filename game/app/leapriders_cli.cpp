#include "game/app/leapriders_cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/app/headless_platform.h"
#include "engine/audio/openal/audio_output.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/app/autoplay_run.h"
#include "game/app/check_levels_command.h"
#include "game/app/cli_commands.h"
#include "game/app/cli_numbers.h"
#include "game/app/data_folder.h"
#include "game/app/game_setup.h"
#include "game/app/launch_paths.h"
#include "game/app/profile_command.h"
#include "game/app/render_test_command.h"
#include "game/app/screenshot_moment.h"
#include "game/app/services_options.h"
#include "game/app/simulate_command.h"
#include "game/app/windowed_run.h"
#include "game/devtools/capture_command.h"
#include "game/devtools/devtools_startup.h"
#include "game/services/service_backends.h"

namespace Log = engine::Log;

namespace
{
// The verbs of the binary, each defined in its own file: one line per verb (`AddCheckLevelsCommand,`).
const std::vector<CliCommandAdder> kCommands = {
    AddServiceOptions,  AddProfileCommand, AddRenderTestCommand, AddCheckLevelsCommand,
    AddSimulateCommand, AddCaptureCommand, AddAutoplayOptions,
};

// The game's start-up content, put into the world before its first frame: one line per hook.
std::vector<StartupHook> GameStartupHooks()
{
    return {
        PrepareWorld, CheckSoundClips, AddServicesStartup, AddAutoplayStartup, AddDevtoolsStartup,
    };
}

uint64_t ClockSeed()
{
    return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

/// Log file, folders and seed, for the game and every verb alike.
void ApplyCommonOptions(CliContext& ctx)
{
    if (std::string error; !ctx.logFile.empty() && !Log::SetFile(ctx.logFile, &error))
        throw std::runtime_error("cannot open the log file " + ctx.logFile + ": " + error);

    const std::string assets = ctx.assetsDir.empty() ? DefaultAssetsDir(CurrentExecutable()) : ctx.assetsDir;
    if (std::error_code ec; !std::filesystem::is_directory(assets, ec))
        Log::Warningf("content folder {} does not exist; content will be missing", assets);
    engine::AppPaths::SetAssetsRoot(assets);

    // Only named here: the runs that write there make it (ClaimDataFolder), tools create nothing.
    std::string data = ctx.dataDir;
    if (data.empty() && !ctx.headless && !ctx.verb) data = WindowedDataDir(); // SDL's per-app folder
#ifdef __EMSCRIPTEN__
    if (data.empty()) data = WindowedDataDir(); // in a web page, its storage: for the verbs too
#endif
    if (data.empty()) data = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    engine::AppPaths::SetDataDir(data);

    ctx.usedSeed = ctx.seed ? *ctx.seed : ClockSeed();
    engine::Random::Seed(ctx.usedSeed);
    Log::Infof("random seed: {}", ctx.usedSeed);
    Log::Infof("content folder: {}", assets);
    Log::Infof("data folder: {}", data);
}

/// The sound card for the length of a run: opened at the start (the null device when none opens,
/// said once in the log) and closed once the world, with every player on it, is gone.
struct AudioOutputScope
{
    bool open = false;
    explicit AudioOutputScope(bool wanted)
    {
        if (wanted) {
            engine::StartAudioOutput();
            open = true;
        }
    }
    ~AudioOutputScope()
    {
        if (open) engine::StopAudioOutput();
    }
    AudioOutputScope(const AudioOutputScope&) = delete;
    AudioOutputScope& operator=(const AudioOutputScope&) = delete;
};

/// "540x960" -> 540, 960; false (and nothing set) unless both are whole numbers of 64 to 8192.
bool ParseWindowSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto number = [](const std::string& part, int& out) {
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(part);
        return out >= 64 && out <= 8192;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

/// Drops the log file when the run ends, so a later run in the same process starts clean.
struct LogFileScope
{
    bool active = false;
    ~LogFileScope()
    {
        if (active) Log::SetFile("");
    }
};
} // namespace

CLI::App* AddVerb(CLI::App& app, CliContext& ctx, const std::string& name, const std::string& description,
                  std::function<int(CliContext&)> action)
{
    CLI::App* sub = app.add_subcommand(name, description);
    sub->callback([&ctx, action = std::move(action)] { ctx.verb = action; });
    return sub;
}

int RunGame(CliContext& ctx)
{
    if (const int rc = ClaimDataFolder(ctx)) return rc;
    // In a window the player closes ads; headless they close themselves when their time is up.
    if (!ctx.headless) ServiceBackends::Options().ads.autoClose = false;
    // A window sounds; a headless run and a picture taken at fixed frames stay silent.
    auto audio = std::make_unique<AudioOutputScope>(!ctx.headless && ctx.screenshot.empty());
    auto worldOwner = std::make_unique<engine::World>();
    engine::World& world = *worldOwner;
    for (std::size_t i = 0; i < ctx.startupHooks.size(); ++i) {
        try {
            ctx.startupHooks[i](world);
        } catch (const std::exception& e) {
            Log::Errorf("start-up hook {} failed: {}; going on without it", i, e.what());
        }
    }
    engine::RunOptions options;
    options.maxFrames = ctx.frames;
    options.realTime = ctx.realTime || !ctx.headless;
    if (!ctx.headless) options.realTime = ctx.screenshot.empty();
    if (ctx.headless && !ctx.screenshot.empty())
        Log::Warning("--screenshot needs the window; not taken with --headless");

    // A picture at a moment of the race: the game takes it and ends the run; the window keeps no last frame.
    const std::optional<ShotMoment> moment =
        ctx.headless || ctx.screenshot.empty() ? std::nullopt : ParseShotMoment(ctx.screenshotWhen);
    WindowedRunOptions window{ctx.screenshot};
    window.width = ctx.windowWidth;
    window.height = ctx.windowHeight;
    window.renderScale = ctx.renderScale;
    window.worldOutlives = true;
    if (moment) {
        ShotRequest request{ctx.screenshot, *moment, std::max<int64_t>(ctx.frames, 0), ctx.screenshotWithin};
        ScreenshotMoment::Add(world, request);
        options.maxFrames = request.fromFrame + request.withinFrames;
        window.screenshot.clear();
        window.capturing = true;
    }
    const engine::RunResult result =
        ctx.headless ? engine::HeadlessPlatform().Run(world, options) : RunWindowed(world, options, window);
    if (result.runsOn) {
        // A web page: its frames go on after this returns, and the world, the sound and the
        // run's settings are the page's for as long as it is open.
        (void)worldOwner.release();
        (void)audio.release();
        ctx.runsOn = true;
        return 0;
    }
    Log::Infof("{} frames run{}", result.frames, result.quitRequested ? ", the game quit" : "");
    bool shotMissing = false;
    if (moment && ScreenshotMoment::LastOutcome() != ScreenshotMoment::Outcome::Taken) {
        shotMissing = true;
        if (ScreenshotMoment::LastOutcome() == ScreenshotMoment::Outcome::Pending)
            Log::Errorf("[Screenshot] {}: the run ended after {} frames, before the moment ({}) came; no picture taken",
                        ctx.screenshot, result.frames, ctx.screenshotWhen);
    }
    return result.failed || AutoplayFailed() || shotMissing ? 1 : 0;
}

int RunLeapRidersWith(int argc, char** argv, std::vector<StartupHook> extraHooks)
{
    auto ctxOwner = std::make_unique<CliContext>();
    CliContext& ctx = *ctxOwner;
    CLI::App app{"Leap Riders: a one-finger 3D racing game. Press to aim, release to leap.", "leapriders"};
    app.fallthrough();
    app.require_subcommand(0, 1);
    app.add_flag("--headless", ctx.headless, "No window: null rendering and audio, fixed 1/60 s frames");
    app.add_flag("--realtime", ctx.realTime, "Pace frames by the wall clock even when headless");
    app.add_option("--frames", ctx.frames, "Frames to run, then exit (default: until the game quits)")
        ->check(CliCheck::Integer(0, CliCheck::kMaxFrames))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    uint64_t seed = 0;
    CLI::Option* seedOption = app.add_option("--seed", seed, "Seed of the random source (default: from the clock)")
                                  ->check(CliCheck::Unsigned())
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--data-dir", ctx.dataDir, "Player data folder (default: $XDG_DATA_HOME/leapriders)")
        ->check(CliCheck::NonEmpty())
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--assets", ctx.assetsDir, "Content folder (default: the installed one, else the source tree's)")
        ->check(CLI::ExistingDirectory)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--log-file", ctx.logFile, "Also write the log to this file")
        ->check(CliCheck::NonEmpty())
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* screenshot =
        app.add_option("--screenshot", ctx.screenshot, "Windowed: run the frames, save the last one as PNG here, exit")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--screenshot-when", ctx.screenshotWhen,
                   "With --screenshot: save the first frame from --frames on where the player aims with the "
                   "preview line (aiming), the last one before the leap (release), a second into a nitro boost "
                   "(nitro), or the podium with the result up (podium)")
        ->check(CLI::IsMember({"aiming", "release", "nitro", "podium"}))
        ->needs(screenshot)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--screenshot-within", ctx.screenshotWithin,
                   "With --screenshot-when: frames after --frames to wait for the moment, then fail (default: 1800)")
        ->check(CliCheck::Integer(1, CliCheck::kMaxFrames))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::string>(
           "--window",
           [&ctx](const std::string& size) {
               if (!ParseWindowSize(size, ctx.windowWidth, ctx.windowHeight))
                   throw CLI::ValidationError("--window", "'" + size + "' is not WIDTHxHEIGHT, each 64 to 8192");
           },
           "Window size WIDTHxHEIGHT in screen coordinates, also the --screenshot picture's (default: 540x960)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--render-scale", ctx.renderScale,
                   "Share of the window's size the 3D views draw at, 0.25 to 1 (default: lowered while frames run "
                   "long)")
        ->check(CliCheck::Real(0.25, 1.0))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    for (CliCommandAdder add : kCommands) add(app, ctx);

    char program[] = "leapriders";
    char* fallbackArgv[] = {program, nullptr};
    if (argc < 1 || !argv) {
        argc = 1;
        argv = fallbackArgv;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (seedOption->count() > 0) ctx.seed = seed;

    LogFileScope logScope{!ctx.logFile.empty()};
    try {
        ctx.startupHooks = GameStartupHooks();
        for (auto& hook : extraHooks) ctx.startupHooks.push_back(std::move(hook));
        ApplyCommonOptions(ctx);
        const int rc = ctx.verb ? ctx.verb(ctx) : RunGame(ctx);
        if (ctx.runsOn) {
            (void)ctxOwner.release(); // the page's frames still read it
            logScope.active = false;
        }
        return rc;
    } catch (const std::exception& e) {
        Log::Errorf("leapriders stopped: {}", e.what());
        return 1;
    }
}

int RunLeapRiders(int argc, char** argv) { return RunLeapRidersWith(argc, argv, {}); }
