#include "game/app/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/prefs/data_file.h"
#include "engine/prefs/data_folder_lock.h"
#include "game/app/cli_commands.h"
#include "game/app/launch_paths.h"

namespace Log = engine::Log;

int ClaimDataFolder(CliContext& ctx)
{
    const std::string dir = engine::AppPaths::DataDir();
    if (ctx.dataLock && ctx.dataLock->Folder() == dir) return 0;
    if (!EnsureFolder(dir)) {
        Log::Error("player data will not be kept this run");
        return 0;
    }
    // The save, the settings and the events are the player's alone.
    if (::chmod(dir.c_str(), 0700) != 0)
        Log::Warningf("data folder {}: cannot make it private to the player: {}", dir, std::strerror(errno));

    engine::DataFolderLock::Result r = engine::DataFolderLock::Acquire(dir);
    switch (r.outcome) {
    case engine::DataFolderLock::Outcome::Held:
        Log::Errorf("{}; this run stops, as two runs on one folder lose each other's progress. Close the other one "
                    "or give this one its own --data-dir",
                    r.message);
        return 1;
    case engine::DataFolderLock::Outcome::Failed: Log::Warningf("{}; going on without it", r.message); return 0;
    case engine::DataFolderLock::Outcome::Taken: break;
    }
    ctx.dataLock = std::move(r.lock);
    // Nobody else writes here now: what a killed run left half written is garbage.
    if (const int removed = engine::RemoveStaleTemporaries(dir))
        Log::Infof("data folder {}: removed {} temporary file(s) an interrupted run left behind", dir, removed);
    return 0;
}
