#pragma once
// Command-line settings of the desktop services (--remote-config, --ads-fill, --ads-latency)
// and the services' start-up content (the GameManager object).
#include "game/app/cli_commands.h"

void AddServiceOptions(CLI::App& app, CliContext& ctx);

/// Puts the GameManager into the world, which starts the services and the race.
void AddServicesStartup(engine::World& world);
