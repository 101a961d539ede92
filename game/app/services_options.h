#pragma once
// Command-line settings of the desktop services (--remote-config, --ads-fill, --ads-latency)
// and the start-up content (the "GameManager" unit).
#include "game/app/cli_commands.h"

void AddServiceOptions(CLI::App& app, CliContext& ctx);

/// Prepares the world for content (PrepareWorld) and loads the start-up unit "GameManager",
/// whose GameManager starts the services and the race. When that unit is unusable the
/// GameManager is made in code (the screens then have no shields or splash).
void AddServicesStartup(engine::World& world);
