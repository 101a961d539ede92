#include "game/app/autoplay_run.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "game/app/cli_commands.h"
#include "game/app/cli_numbers.h"
#include "game/data/profile.h"
#include "game/devtools/autopilot.h"
#include "game/race/gameplay.h"
#include "game/ui/screens.h"

namespace
{
AutoplayOptions g_options;
const CliContext* g_context = nullptr;
bool g_failed = false;

/// Whether the race last counted has written all its events: its finish sequence logged the
/// last one, or its scene is already gone.
bool CountedRaceDone(int64_t counted)
{
    const Gameplay* gp = Gameplay::Instance();
    return !gp || gp->InstanceId() != counted || gp->FinishSequenceDone();
}
/// The process's resident memory in megabytes, or a negative number where it cannot be read
/// (it is read from /proc, so only on Linux). A long run logs it with every race: it must stay flat.
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}
} // namespace

AutoplayOptions& Autoplay() { return g_options; }

bool AutoplayFailed() { return g_failed; }

void AddAutoplayOptions(CLI::App& app, CliContext& ctx)
{
    g_options = {};
    g_context = &ctx;
    g_failed = false;
    app.add_flag("--autoplay", g_options.enabled, "The autopilot plays: taps home, races, taps next, again and again");
    app.add_option("--races", g_options.races, "With --autoplay: races to finish, then exit (default: 1)")
        ->check(CliCheck::Integer(1, std::numeric_limits<int>::max()))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--skill", g_options.skill,
                   "With --autoplay: how well the autopilot aims, 0 (at random) to 1 (default: 0.9)")
        ->check(CliCheck::Real(0.0, 1.0))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--autoplay-shop", g_options.shop,
                 "With --autoplay: at home, buy the cheapest pet in the shop once the coins suffice, and ride it");
}

void AddAutoplayStartup(engine::World& world)
{
    g_failed = false;
    // The autopilot is the player and never leaves: a window that loses the focus goes on racing.
    Ravo::UIGameplay::pauseWhenPlayerLeaves = !g_options.enabled;
    if (!g_options.enabled) return;
    Autopilot::Settings pilot;
    pilot.skill = g_options.skill;
    pilot.seed = g_context ? g_context->usedSeed : 1;
    pilot.tapHome = true;
    pilot.tapResult = true;
    pilot.shop = g_options.shop;
    engine::InputSystem::Of(world).AddSource<Autopilot>(pilot);

    auto& obj = world.CreateObject("Autoplay");
    auto& keeper = obj.AddComponent<AutoplayKeeper>();
    keeper.races = g_options.races;
    keeper.stallSeconds = g_options.stallSeconds;
    world.DontDestroyOnLoad(obj);
    engine::Log::Infof("autoplay: {} race(s)", g_options.races);
}

void AutoplayKeeper::Update()
{
    if (done_) return;
    const double now = engine::Time::RealtimeSinceStartup();
    if (lastProgress_ < 0) lastProgress_ = now;

    if (Gameplay* gp = Gameplay::Instance(); gp && gp->IsWon() && gp->InstanceId() != counted_) {
        counted_ = gp->InstanceId();
        ++finished_;
        lastProgress_ = now;
        const Profile* profile = Profile::Instance();
        const int place = gp->PlayerPosition(), next = profile ? profile->Level() : 0;
        if (const double mb = ResidentMegabytes(); mb > 0)
            engine::Log::Infof("autoplay: race {} of {} finished in place {}; level {} next; resident memory {:.1f} MB",
                               finished_, races, place, next, mb);
        else
            engine::Log::Infof("autoplay: race {} of {} finished in place {}; level {} next", finished_, races, place,
                               next);
    }
    if (finished_ >= races && CountedRaceDone(counted_)) {
        // The save is written on the profile's next frame; write it now, the run ends here. A run
        // whose progress could not be kept has not done what it was asked.
        if (Profile* profile = Profile::Instance(); profile && !profile->SaveLocal()) {
            engine::Log::Errorf("autoplay: the save could not be written; the run fails");
            g_failed = true;
        }
        done_ = true;
        world().RequestQuit();
        return;
    }
    if (now - lastProgress_ > stallSeconds) {
        engine::Log::Errorf("autoplay: no race finished in {} s of game time after race {}; giving up", stallSeconds,
                            finished_);
        g_failed = true;
        done_ = true;
        world().RequestQuit();
    }
}
