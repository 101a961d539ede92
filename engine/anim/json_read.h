#pragma once
// Small checked readers for the animation assets: a wrong type or value is logged with the
// file and the JSON pointer of the value, and the reader falls back to the default.
#include <nlohmann/json.hpp>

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
} // namespace engine::animjson
