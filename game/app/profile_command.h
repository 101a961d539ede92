#pragma once
// `leapriders profile [--data-dir DIR] [--set MEMBER=VALUE ...]`: prints the player's saved
// record as JSON, or changes members of it through the profile, so a player or tester can
// inspect and fix a save file without the game.
#include <string>
#include <vector>

#include "game/app/cli_commands.h"

void AddProfileCommand(CLI::App& app, CliContext& ctx);

/// The verb itself: applies sets ("level=7", "firstTime=05/09/2026 07:35:25"), saves when
/// there are any, prints the record. Exit code 0, 2 for a bad set, 1 when the save failed.
int RunProfileCommand(const std::vector<std::string>& sets);
