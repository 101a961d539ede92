#pragma once
// `leapriders check-levels [FILE]`: checks a level file (default: the content's LevelList)
// against the content and prints every problem with its level number; exit 1 if any.
#include <string>

#include "game/app/cli_commands.h"

void AddCheckLevelsCommand(CLI::App& app, CliContext& ctx);
/// The verb's work; file empty means the content's level file. Exit code.
int RunCheckLevels(const std::string& file);
