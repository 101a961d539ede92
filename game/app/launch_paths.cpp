#include "game/app/launch_paths.h"

#include <pwd.h>
#include <unistd.h>

#include "engine/core/log.h"

#ifndef LR_SOURCE_ASSETS
#define LR_SOURCE_ASSETS "assets"
#endif

namespace fs = std::filesystem;

std::string DefaultAssetsDir(const fs::path& executable)
{
    std::error_code ec;
    if (!executable.empty()) {
        const fs::path installed = executable.parent_path().parent_path() / "share" / "leapriders" / "assets";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return LR_SOURCE_ASSETS;
}

std::string DefaultDataDir(const char* xdgDataHome, const char* home)
{
    // Relative XDG values are to be ignored (XDG base directory rules).
    if (xdgDataHome && xdgDataHome[0] == '/') return (fs::path(xdgDataHome) / "leapriders").string();
    std::string homeDir = home && home[0] ? home : "";
    if (homeDir.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0]) homeDir = pw->pw_dir;
    if (homeDir.empty()) return "leapriders-data";
    return (fs::path(homeDir) / ".local" / "share" / "leapriders").string();
}

fs::path CurrentExecutable()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

bool EnsureFolder(const std::string& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (std::error_code dirEc; fs::is_directory(dir, dirEc)) return true;
    engine::Log::Errorf("cannot make the folder {}: {}", dir, ec ? ec.message() : "a file is in the way");
    return false;
}
