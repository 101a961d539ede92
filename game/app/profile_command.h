#pragma once
// `leapriders profile [--data-dir DIR] [--set MEMBER=VALUE ...]`: prints the player's saved
// record as JSON, or changes members of it through the profile, so a player or tester can
// inspect and fix a save file without the game.
#include <string>
#include <vector>

#include "game/app/cli_commands.h"

void AddProfileCommand(CLI::App& app, CliContext& ctx);

/// The verb itself. Without sets it only reads: prints the record, moves and writes nothing
/// (exit 1 when the file cannot be read or decoded). With sets ("level=7",
/// "firstTime=05/09/2026 07:35:25") it claims the data folder, applies them, saves, prints the
/// record. Exit code 0, 2 for a bad set, 1 when the folder is another run's or the save failed.
int RunProfileCommand(CliContext& ctx, const std::vector<std::string>& sets);
