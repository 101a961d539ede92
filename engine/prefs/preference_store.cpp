/*
 * Holds typed preferences in memory and mirrors them to one JSON file. Construction loads the
 * file, and a setter that really changes something rewrites the whole file before it returns. The
 * public readers and writers take mutex_, while Changed and WriteLocked rely on the caller holding
 * it. Two flags steer writing: dirty_ marks values not yet on disk, and writable_ turns false when
 * the existing file could not be read or moved aside, so that it is not overwritten.
 */
#include "engine/prefs/preference_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/prefs/data_file.h"

namespace engine
{
// Builds the store on first use and again when the data folder differs from the remembered one.
// The rebuild destroys the previous store, so a reference must not be kept across a change of
// folder.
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

// Runs from the constructor without the lock, as no other thread can hold the object yet. A
// missing file leaves an empty, writable store.
void PreferenceStore::Load()
{
    const FileRead read = ReadFileLimited(path_, FileLimits::kDataFile);
    if (read.status == ReadStatus::Missing) return;
    if (!read) {
        // Permission, I/O, too large: the settings are still in there; never write over them.
        writable_ = false;
        Log::Errorf("preferences {}; this run uses the default settings and leaves the file as it is", read.error);
        return;
    }
    if (auto values = Parse(read.bytes, path_)) {
        values_ = std::move(*values);
        return;
    }
    std::string error;
    // Once the damaged file is moved or copied aside, writable_ stays true and the next change can
    // write a new file at path_.
    if (auto copy = MoveAside(path_, read.bytes, &error)) {
        Log::Warningf("preferences {}: not a JSON object; starting with the default settings, the damaged file "
                      "moved to {}",
                      path_, *copy);
    } else {
        writable_ = false;
        Log::Errorf("preferences {}: not a JSON object, and it cannot be moved aside ({}); this run uses the "
                    "default settings and leaves the file as it is",
                    path_, error);
    }
}

// Returns none when the text as a whole is not a JSON object. A single unusable value (bool, null,
// array, object or out-of-range number) only loses its key, which then disappears from the file at
// the next write.
std::optional<PreferenceStore::Values> PreferenceStore::Parse(std::string_view text, const std::string& source)
{
    // The final false makes the parser return a discarded value instead of throwing.
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, v] : doc.items()) {
        // The separate unsigned check is needed because get<int64_t> wraps huge values:
        // 18446744073709551615 would turn into -1 and pass both range tests. 3000000000 fails the
        // upper bound and is ignored with a warning.
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max() &&
            !(v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())))
            values[key] = static_cast<int>(v.get<int64_t>());
        else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
                 std::abs(v.get<double>()) <= double(std::numeric_limits<float>::max()))
            values[key] = v.get<float>();
        else if (v.is_string())
            values[key] = v.get<std::string>();
        else
            Log::Warningf("preferences {}: key '{}' has an unusable value; ignored", source, key);
    }
    return values;
}

std::string PreferenceStore::Serialize(const Values& values)
{
    // Sorted keys: the file reads the same after every write of the same values.
    std::vector<const Values::value_type*> entries;
    // Sorts pointers to the entries, which spares copying the strings; values does not change
    // meanwhile.
    entries.reserve(values.size());
    for (const auto& e : values) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    // Stores the value under its own type. A float 1 is written as 1.0 and so loads as a float
    // again, not as an int.
    for (const auto* e : entries) std::visit([&](const auto& v) { doc[e->first] = v; }, e->second);
    // Indents with one tab per level. Invalid UTF-8 in a string is replaced, where the default
    // handler would throw and lose the write.
    return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Types must match exactly, with no conversion: a key stored as the float 2.0 gives def here.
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

// Returns a copy, since a reference into values_ could change once the lock is released.
std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

// True whatever the type, so a getter of another type can still return its default for this key.
bool PreferenceStore::HasKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

void PreferenceStore::SetInt(const std::string& key, int value)
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // Skips the disk write when nothing changes. The type counts too: setting int 1 over float 1.0
    // replaces the entry and writes.
    if (it != values_.end() && std::holds_alternative<int>(it->second) && std::get<int>(it->second) == value) return;
    values_[key] = value;
    Changed();
}

void PreferenceStore::SetFloat(const std::string& key, float value)
{
    std::lock_guard lock(mutex_);
    // JSON has no NaN or infinity; the value would be written as null and rejected by Parse at the
    // next load.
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
    // Erasing an absent key returns 0 and writes nothing.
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
    // Changes are written as they happen, so this is a retry after a failed write; with nothing
    // pending it returns true without touching the disk.
    return !dirty_ || WriteLocked();
}

void PreferenceStore::Changed()
{
    // Set before the write, so a failure leaves the change pending for Save or the next setter.
    dirty_ = true;
    WriteLocked();
}

bool PreferenceStore::WriteLocked()
{
    if (!writable_) return false; // the unreadable file stays as it is; the values stay in memory
    const std::string text = Serialize(values_);
    std::string error;
    const std::size_t slash = path_.rfind('/');
    // The result is ignored because a folder that cannot be made also makes the write below fail,
    // and that is logged. A path without a slash needs no folder.
    if (slash != std::string::npos) EnsureDirectory(path_.substr(0, slash));
    if (!WriteFileAtomically(path_, text, &error)) {
        Log::Warningf("preferences {}: {}; the values stay in memory and are written with the next change", path_,
                      error);
        return false;
    }
    dirty_ = false;
    return true;
}
} // namespace engine
