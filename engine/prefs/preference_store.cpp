#include "engine/prefs/preference_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/prefs/data_file.h"

namespace engine
{
PreferenceStore& PreferenceStore::Default()
{
    static std::mutex m;
    static std::unique_ptr<PreferenceStore> store;
    static std::string dir;
    std::lock_guard lock(m);
    if (!store || dir != AppPaths::DataDir()) {
        dir = AppPaths::DataDir();
        store = std::make_unique<PreferenceStore>(AppPaths::Data(FileName));
    }
    return *store;
}

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { Load(); }

void PreferenceStore::Load()
{
    std::string error;
    auto text = ReadWholeFile(path_, &error);
    if (!text) {
        if (!FileExists(path_)) return;
        // There but unreadable: move it aside, or the next change would write over the player's settings.
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".bad", ec);
        if (ec)
            Log::Warningf("preferences {}: {}; starting with defaults", path_, error);
        else
            Log::Warningf("preferences {}: {}; starting with defaults, old file moved to {}.bad", path_, error, path_);
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Keep the damaged bytes beside the file: the next change replaces it.
        Log::Warningf("preferences {}: not a JSON object; starting with defaults, old file kept as {}.bad", path_,
                      path_);
        WriteFileAtomically(path_ + ".bad", *text);
        return;
    }
    for (const auto& [key, v] : doc.items()) {
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max())
            values_[key] = static_cast<int>(v.get<int64_t>());
        else if (v.is_number_float())
            values_[key] = v.get<float>();
        else if (v.is_string())
            values_[key] = v.get<std::string>();
        else
            Log::Warningf("preferences {}: key '{}' has an unusable value; ignored", path_, key);
    }
}

int PreferenceStore::GetInt(const std::string& key, int def) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

bool PreferenceStore::HasKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

void PreferenceStore::SetInt(const std::string& key, int value)
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<int>(it->second) && std::get<int>(it->second) == value) return;
    values_[key] = value;
    Changed();
}

void PreferenceStore::SetFloat(const std::string& key, float value)
{
    std::lock_guard lock(mutex_);
    if (!std::isfinite(value)) {
        Log::Warningf("preferences: '{}' = {} is not a finite number; not stored", key, value);
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<float>(it->second) && std::get<float>(it->second) == value)
        return;
    values_[key] = value;
    Changed();
}

void PreferenceStore::SetString(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<std::string>(it->second) &&
        std::get<std::string>(it->second) == value)
        return;
    values_[key] = value;
    Changed();
}

void PreferenceStore::DeleteKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    if (values_.erase(key)) Changed();
}

void PreferenceStore::DeleteAll()
{
    std::lock_guard lock(mutex_);
    if (values_.empty()) return;
    values_.clear();
    Changed();
}

bool PreferenceStore::Save()
{
    std::lock_guard lock(mutex_);
    return !dirty_ || WriteLocked();
}

void PreferenceStore::Changed()
{
    dirty_ = true;
    WriteLocked();
}

bool PreferenceStore::WriteLocked()
{
    // Sorted keys: the file reads the same after every write of the same values.
    std::vector<const std::pair<const std::string, Value>*> entries;
    entries.reserve(values_.size());
    for (const auto& e : values_) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto* e : entries) std::visit([&](const auto& v) { doc[e->first] = v; }, e->second);
    const std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    const std::size_t slash = path_.rfind('/');
    if (slash != std::string::npos) EnsureDirectory(path_.substr(0, slash));
    // Written through on every change (sliders of the tuning panel change it every frame):
    // atomic by the rename, without waiting for the disk.
    if (!WriteFileAtomically(path_, text, &error, WriteDurability::Written)) {
        Log::Warningf("preferences {}: {}; the values stay in memory and are written with the next change", path_,
                      error);
        return false;
    }
    dirty_ = false;
    return true;
}
} // namespace engine
