#pragma once
// Where the game reads its content and keeps its player data.
#include <string>

namespace engine
{
class AppPaths
{
public:
    /// Root of the content files (assets/); set from --assets or the install location.
    static const std::string& AssetsRoot() { return assetsRoot_; }
    static void SetAssetsRoot(std::string dir) { assetsRoot_ = std::move(dir); }
    /// Per-user data folder (save file, preferences, events); set from --data-dir or SDL.
    static const std::string& DataDir() { return dataDir_; }
    static void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }
    /// AssetsRoot() + "/" + relative.
    static std::string Asset(const std::string& relative) { return assetsRoot_ + "/" + relative; }
    /// DataDir() + "/" + relative.
    static std::string Data(const std::string& relative) { return dataDir_ + "/" + relative; }

private:
    static inline std::string assetsRoot_ = "assets";
    static inline std::string dataDir_ = ".";
};
} // namespace engine
