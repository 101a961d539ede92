#include "engine/anim/json_read.h"

#include "engine/core/app_paths.h"
#include "engine/core/file_read.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"

namespace engine::animjson
{
void Context::Error(const std::string& pointer, std::string_view message)
{
    ++errors;
    Log::Errorf("{}: {}: {}", file, pointer.empty() ? "/" : pointer, message);
}

float Float(Context& cx, const nlohmann::json& obj, const char* key, float fallback, const std::string& at)
{
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) {
        cx.Error(at + "/" + key, "expected a number");
        return fallback;
    }
    float v = fallback;
    if (!JsonFloat(*it, v)) {
        cx.Error(at + "/" + key, "beyond the range of a float");
        return fallback;
    }
    return v;
}

bool Bool(Context& cx, const nlohmann::json& obj, const char* key, bool fallback, const std::string& at)
{
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) {
        cx.Error(at + "/" + key, "expected true or false");
        return fallback;
    }
    return it->get<bool>();
}

std::string String(Context& cx, const nlohmann::json& obj, const char* key, const std::string& fallback,
                   const std::string& at)
{
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_string()) {
        cx.Error(at + "/" + key, "expected a string");
        return fallback;
    }
    return it->get<std::string>();
}

nlohmann::json ParseFile(Context& cx, const std::string& path)
{
    const FileRead file = ReadFileLimited(path, FileLimits::kContent);
    if (!file) {
        ++cx.errors;
        Log::Errorf("{}", file.error);
        return nlohmann::json::value_t::discarded;
    }
    nlohmann::json j = nlohmann::json::parse(file.bytes, nullptr, false);
    if (j.is_discarded()) {
        ++cx.errors;
        Log::Errorf("{}: not valid JSON", path);
    }
    return j;
}

std::string ResolveAsset(const std::string& assetPath)
{
    // Content names assets below the assets root; a path that climbs out of it is refused.
    if (assetPath == ".." || assetPath.rfind("../", 0) == 0 || assetPath.find("/../") != std::string::npos ||
        (assetPath.size() >= 3 && assetPath.compare(assetPath.size() - 3, 3, "/..") == 0)) {
        Log::Errorf("asset path '{}' leaves the assets folder; refused", assetPath);
        return {};
    }
    std::string p = assetPath;
    if (p.size() < 5 || p.compare(p.size() - 5, 5, ".json") != 0) p += ".json";
    if (!p.empty() && p[0] == '/') return p;
    return AppPaths::Asset(p);
}
} // namespace engine::animjson
