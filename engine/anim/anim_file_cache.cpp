#include "engine/anim/anim_file_cache.h"

#include "engine/core/app_paths.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine
{
std::string ResolveAnimAsset(const std::string& assetPath)
{
    // Content names assets below the assets root; a path that climbs out of it is refused.
    if (assetPath == ".." || assetPath.rfind("../", 0) == 0 || assetPath.find("/../") != std::string::npos ||
        (assetPath.size() >= 3 && assetPath.compare(assetPath.size() - 3, 3, "/..") == 0)) {
        Log::Errorf("asset path '{}' leaves the assets folder; refused", assetPath);
        return {};
    }
    std::string p = assetPath;
    if (p.size() < 5 || p.compare(p.size() - 5, 5, ".json") != 0) p += ".json";
    if (p[0] == '/') return p;
    return AppPaths::Asset(p);
}

std::optional<std::string> ReadAnimFile(const std::string& path)
{
    FileRead file = ReadFileLimited(path, FileLimits::kContent);
    if (!file) {
        Log::Errorf("{}", file.error);
        return std::nullopt;
    }
    return std::move(file.bytes);
}
} // namespace engine
