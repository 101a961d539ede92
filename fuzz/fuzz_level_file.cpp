// Level files from anywhere (the game's own, or one given to check-levels): the reader must
// never crash, a level list it makes is written and read back as the same levels, and the
// checks against the real content run on it without crashing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/app_paths.h"
#include "engine/core/world.h"
#include "game/app/game_setup.h"
#include "game/content/level_check.h"
#include "game/content/level_list.h"

namespace
{
bool Same(const BotData& a, const BotData& b)
{
    return a.rider == b.rider && a.pet == b.pet && a.position == b.position && a.iqLevel == b.iqLevel;
}

bool Same(const LevelData& a, const LevelData& b)
{
    if (a.levelName != b.levelName || a.environmentName != b.environmentName || a.obstacleList != b.obstacleList ||
        a.powerList != b.powerList || a.botList.size() != b.botList.size())
        return false;
    for (std::size_t i = 0; i < a.botList.size(); ++i)
        if (!Same(a.botList[i], b.botList[i])) return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static engine::World* world = [] {
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        RegisterGameComponents();
        return new engine::World; // the asset catalogue lives in it, across inputs
    }();
    (void)world;

    const LevelFileRead read = LevelFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // A fault of a readable file names its place by JSON pointer.
    if (read.list)
        for (const std::string& p : read.problems)
            if (p.empty() || p[0] != '/') std::abort();
    if (!read.list) {
        if (read.problems.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    // What the tools write reads back exactly, without a problem.
    const LevelFileRead again = LevelFile::Parse(LevelFile::ToJson(*read.list));
    if (!again.list || !again.problems.empty() || again.list->levelList.size() != read.list->levelList.size())
        std::abort();
    for (std::size_t i = 0; i < read.list->levelList.size(); ++i)
        if (!Same(read.list->levelList[i], again.list->levelList[i])) std::abort();

    // The level checks of check-levels (the sound clips, which do not depend on the file, aside).
    for (const LevelProblem& p : LevelCheck::Check(*read.list))
        if (p.level < 0 || static_cast<std::size_t>(p.level) > read.list->levelList.size()) std::abort();
    return 0;
}
