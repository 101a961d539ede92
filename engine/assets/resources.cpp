#include "engine/assets/resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/core/app_paths.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
struct Cache
{
    std::recursive_mutex mutex;
    std::unordered_map<std::string, std::string> texts;               // full path -> contents
    std::unordered_map<std::string, nlohmann::json> jsons;            // full path -> document (null: damaged)
    std::unordered_map<std::string, std::unique_ptr<Prefab>> prefabs; // kind + full path -> prefab (null: failed)
    std::vector<std::string> loading;                                 // prefabs being parsed, to catch cycles
};

// Never destroyed: prototypes are Objects, and at exit the handle table may already be gone.
Cache& TheCache()
{
    static Cache* c = new Cache;
    return *c;
}

const nlohmann::json kNull;

// Content names are relative paths inside the content folder.
bool SafeName(std::string_view name, bool log = true)
{
    std::string why;
    if (name.empty())
        why = "empty name";
    else if (name.front() == '/' || name.find('\\') != std::string_view::npos ||
             name.find('\0') != std::string_view::npos)
        why = "not a relative path";
    else {
        std::string_view rest = name;
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            if (rest.substr(0, slash) == "..") why = "'..' leaves the content folder";
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
    }
    if (why.empty()) return true;
    if (log) Log::Errorf("resource name '{}' refused: {}", name, why);
    return false;
}

struct Located
{
    std::string label; ///< the name with the extension that was found, for messages
    std::string full;
};

bool Locate(std::string_view name, bool allowTxt, Located& out)
{
    const char* exts[] = {"", ".json", ".txt"};
    const int n = allowTxt ? 3 : 2;
    for (int i = 0; i < n; ++i) {
        std::string label = std::string(name) + exts[i];
        std::string full = AppPaths::Asset(label);
        std::error_code ec;
        if (std::filesystem::is_regular_file(full, ec)) {
            out = {std::move(label), std::move(full)};
            return true;
        }
    }
    return false;
}

std::string MissingText(std::string_view name, bool allowTxt)
{
    return AppPaths::Asset(std::string(name)) + (allowTxt ? "[.json|.txt]" : "[.json]");
}

/// The file's bytes; false (logged, naming the file) when it cannot be read or is too large.
bool ReadFile(const std::string& path, std::string& out, std::size_t maxBytes = FileLimits::kContent)
{
    FileRead r = ReadFileLimited(path, maxBytes);
    if (!r) {
        Log::Errorf("{}", r.error);
        return false;
    }
    out = std::move(r.bytes);
    return true;
}

bool ParseJson(const std::string& text, const std::string& label, nlohmann::json& out)
{
    try {
        out = nlohmann::json::parse(text, nullptr, true, true);
        return true;
    } catch (const nlohmann::json::exception& e) {
        Log::Errorf("{}: damaged JSON: {}", label, e.what());
        out = nullptr;
        return false;
    }
}

Prefab* LoadPrefabFile(const std::string& name, const char* kind, bool scene)
{
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    if (!SafeName(name)) return nullptr;
    Located loc;
    if (!Locate(name, false, loc)) {
        Log::Errorf("{} '{}' not found: {}", kind, name, MissingText(name, false));
        return nullptr;
    }
    const std::string key = std::string(kind) + ":" + loc.full;
    if (auto it = c.prefabs.find(key); it != c.prefabs.end()) return it->second.get();
    if (std::find(c.loading.begin(), c.loading.end(), key) != c.loading.end()) {
        Log::Errorf("{}: the prefab includes itself", loc.label);
        return nullptr;
    }
    std::string text;
    nlohmann::json doc;
    std::unique_ptr<Prefab> p;
    if (ReadFile(loc.full, text) && ParseJson(text, loc.label, doc)) {
        c.loading.push_back(key);
        p = Prefab::Parse(doc, loc.label, scene);
        c.loading.pop_back();
    }
    Prefab* raw = p.get();
    c.prefabs[key] = std::move(p);
    return raw;
}
} // namespace

std::string Resources::Resolve(std::string_view name)
{
    Located loc;
    if (!SafeName(name) || !Locate(name, true, loc)) return {};
    return loc.full;
}

bool Resources::Exists(std::string_view name)
{
    Located loc;
    return SafeName(name, false) && Locate(name, true, loc);
}

std::string Resources::LoadText(std::string_view name, std::size_t maxBytes)
{
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    if (!SafeName(name)) return {};
    Located loc;
    if (!Locate(name, true, loc)) {
        Log::Errorf("resource '{}' not found: {}", name, MissingText(name, true));
        return {};
    }
    if (auto it = c.texts.find(loc.full); it != c.texts.end()) return it->second;
    std::string text;
    if (!ReadFile(loc.full, text, maxBytes)) return {};
    return c.texts.emplace(loc.full, std::move(text)).first->second;
}

const nlohmann::json& Resources::LoadJson(std::string_view name)
{
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    if (!SafeName(name)) return kNull;
    Located loc;
    if (!Locate(name, false, loc)) {
        Log::Errorf("resource '{}' not found: {}", name, MissingText(name, false));
        return kNull;
    }
    if (auto it = c.jsons.find(loc.full); it != c.jsons.end()) return it->second;
    std::string text;
    nlohmann::json doc;
    if (ReadFile(loc.full, text)) ParseJson(text, loc.label, doc);
    return c.jsons.emplace(loc.full, std::move(doc)).first->second;
}

Prefab* Resources::LoadPrefab(std::string_view name) { return LoadPrefabFile(std::string(name), "prefab", false); }

Prefab* Resources::LoadScene(std::string_view name)
{
    if (!SafeName(name)) return nullptr;
    return LoadPrefabFile("scenes/" + std::string(name), "scene", true);
}

void Resources::ClearCache()
{
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    if (!c.loading.empty()) return; // never while a prefab is being parsed
    c.prefabs.clear();
    c.jsons.clear();
    c.texts.clear();
}
} // namespace engine
