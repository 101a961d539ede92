#pragma once
// Content by path below AppPaths::AssetsRoot(): text, JSON documents, prefabs and scenes.
// A name is tried as given, then with ".json" (and ".txt" for text). Results are cached;
// a missing or damaged file gives a log line naming the path and an empty result.
// Names are relative paths inside the content folder: absolute paths and ".." are refused.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/file_read.h"

namespace engine
{
class Prefab;

class Resources
{
public:
    /// Contents of a text resource ("LevelList" reads LevelList.json); "" (logged) when missing,
    /// unreadable or longer than maxBytes.
    static std::string LoadText(std::string_view name, std::size_t maxBytes = FileLimits::kContent);
    /// Parsed JSON (comments allowed); null when missing or damaged.
    static const nlohmann::json& LoadJson(std::string_view name);
    /// A file exists for the name (as given, .json or .txt). Logs nothing.
    static bool Exists(std::string_view name);
    /// Full path of the file the name resolves to, "" when none.
    static std::string Resolve(std::string_view name);

    /// A prefab ("Pets/Ostrich" reads Pets/Ostrich.json), parsed once and kept; null when it
    /// is missing or unusable (not retried until ClearCache).
    static Prefab* LoadPrefab(std::string_view name);
    /// A scene file: scenes/NAME.json holding {"objects": [nodes]}.
    static Prefab* LoadScene(std::string_view name);

    /// Forgets every cached file (pointers from LoadPrefab/LoadScene become invalid).
    static void ClearCache();
};
} // namespace engine
