#pragma once
// Default locations of the content folder and the player's data folder on desktop Linux.
#include <filesystem>
#include <string>

/// The installed content next to the binary (exe/../share/leapriders/assets) when it exists,
/// else the source tree's assets/ this build was made from.
std::string DefaultAssetsDir(const std::filesystem::path& executable);
/// $XDG_DATA_HOME/leapriders when that is an absolute path, else <home>/.local/share/leapriders.
/// Null arguments read as unset; without a home folder, ./leapriders-data.
std::string DefaultDataDir(const char* xdgDataHome, const char* home);
/// The running binary (from /proc/self/exe; empty when that cannot be read).
std::filesystem::path CurrentExecutable();
/// Makes the folder and its parents; false (and a logged error naming it) when it cannot be made.
bool EnsureFolder(const std::string& dir);
