#include "game/app/check_levels_command.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "engine/assets/resources.h"
#include "engine/core/file_read.h"
#include "engine/core/world.h"
#include "game/app/game_setup.h"
#include "game/content/asset_manager.h"
#include "game/content/level_check.h"
#include "game/util/singleton.h"

int RunCheckLevels(const std::string& file)
{
    std::string name = file;
    if (file.empty()) {
        name = engine::Resources::Resolve(AssetManager::LevelFileName);
        if (name.empty()) {
            std::cerr << "check-levels: the content has no level file '" << AssetManager::LevelFileName << "'\n";
            return 1;
        }
    }
    engine::FileRead read = engine::ReadFileLimited(name, engine::FileLimits::kLevelFile);
    if (!read) {
        std::cerr << "check-levels: " << read.error << "\n";
        return 1;
    }
    const std::string text = std::move(read.bytes);

    RegisterGameComponents();
    ResetAllSingletonsForTests(); // the catalogue of this check's own world
    engine::World world;
    const std::vector<LevelProblem> problems = LevelCheck::CheckText(text);
    const std::size_t levels = [&] {
        const LevelFileRead read = LevelFile::Parse(text);
        return read.list ? read.list->levelList.size() : 0;
    }();
    for (const LevelProblem& p : problems) std::cout << name << ": " << LevelCheck::Format(p) << "\n";
    if (problems.empty()) {
        std::cout << name << ": " << levels << " levels, no problems\n";
        return 0;
    }
    std::cout << name << ": " << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << " in " << levels
              << " levels\n";
    return 1;
}

void AddCheckLevelsCommand(CLI::App& app, CliContext& ctx)
{
    static std::string file;
    file.clear(); // parsed into for each command line
    CLI::App* sub = AddVerb(app, ctx, "check-levels", "Check a level file against the content (exit 1 on any problem)",
                            [](CliContext&) { return RunCheckLevels(file); });
    sub->add_option("file", file, "Level file (default: the content's LevelList.json)");
}
