#include "game/app/services_options.h"

#include <CLI/CLI.hpp>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/app/cli_numbers.h"
#include "game/app/game_setup.h"
#include "game/services/game_manager.h"
#include "game/services/service_backends.h"

void AddServiceOptions(CLI::App& app, CliContext&)
{
    DesktopServiceOptions& o = ServiceBackends::Options();
    app.add_option("--remote-config", o.remoteConfigPath,
                   "Remote configuration file, JSON of key -> value (default: remote_config.json in the data folder)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--ads-fill", o.ads.fillRate, "Fill rate of the house ads, 0 to 1 (default: 1)")
        ->check(CliCheck::Real(0.0, 1.0))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--ads-latency", o.ads.loadLatency, "Seconds an ad takes to load (default: 1)")
        ->check(CliCheck::Real(0.0, 3600.0))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

namespace
{
/// True when some node of the unit carries the GameManager that starts everything.
bool HoldsGameManager(const engine::Prefab& unit)
{
    for (const engine::Prefab::Node& node : unit.Nodes())
        for (const auto& slot : node.components)
            if (dynamic_cast<const GameManager*>(slot.proto.get())) return true;
    return false;
}
} // namespace

void AddServicesStartup(engine::World& world)
{
    // Backends of an earlier run in this process (tests, tools) follow that run's data folder.
    ServiceBackends::Reset();
    PrepareWorld(world); // also when called without the game's other start-up hooks (tests, tools)
    // The start-up content (GameManager, the scene manager with its shields and splash)
    // arrives on the first frame and stays for the whole run.
    const engine::Prefab* unit = engine::Resources::LoadScene("GameManager");
    if (unit && HoldsGameManager(*unit)) {
        world.LoadUnitAsync("GameManager");
        return;
    }
    // Without its GameManager the unit would load and start nothing: the game would never begin.
    if (unit)
        engine::Log::Error("start-up content scenes/GameManager.json holds no GameManager; starting the services "
                           "without the screens' shields and splash");
    else
        engine::Log::Error("start-up content scenes/GameManager.json is missing or unusable; starting the services "
                           "without the screens' shields and splash");
    auto& obj = world.CreateObject("GameManager");
    obj.AddComponent<GameManager>();
    world.DontDestroyOnLoad(obj);
}
