#pragma once
// Small checked readers for the animation assets: a wrong type or value is logged with the
// file and the JSON pointer of the value, and the reader falls back to the default.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace engine::animjson
{
struct Context
{
    std::string file;
    int errors = 0;
    /// Logs "<file>: <pointer>: <message>".
    void Error(const std::string& pointer, std::string_view message);
};

float Float(Context& cx, const nlohmann::json& obj, const char* key, float fallback, const std::string& at);
bool Bool(Context& cx, const nlohmann::json& obj, const char* key, bool fallback, const std::string& at);
std::string String(Context& cx, const nlohmann::json& obj, const char* key, const std::string& fallback,
                   const std::string& at);
/// Parses a file's text; logs and yields a discarded value when it is not JSON.
nlohmann::json ParseFile(Context& cx, const std::string& path);
/// Asset path to file path: relative paths sit under the assets root, ".json" is added when missing;
/// empty (logged) for a path with ".." in it.
std::string ResolveAsset(const std::string& assetPath);

/// Asset files read once per resolved path. A file that fails is remembered as none, so it is
/// reported once, not for every object that asks. Safe to use from several threads.
template <class T>
class FileCache
{
public:
    /// The value of assetPath; on the first ask, read(json, path) makes it from the parsed file
    /// (not called when the file is not JSON) and may return null.
    template <class Read>
    std::shared_ptr<const T> Load(const std::string& assetPath, Read&& read)
    {
        const std::string path = ResolveAsset(assetPath);
        if (path.empty()) return nullptr;
        {
            std::lock_guard g(lock_);
            if (auto it = items_.find(path); it != items_.end()) return it->second;
        }
        Context cx{path};
        const nlohmann::json j = ParseFile(cx, path);
        std::shared_ptr<const T> value = j.is_discarded() ? nullptr : read(j, path);
        std::lock_guard g(lock_);
        items_[path] = value;
        return value;
    }
    void Clear()
    {
        std::lock_guard g(lock_);
        items_.clear();
    }

private:
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<const T>> items_;
};
} // namespace engine::animjson
