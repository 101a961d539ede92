#pragma once
// The per-app key-value preference store: ints, floats and strings by key, kept in one
// small JSON file in the data folder ("prefs.json"). Every change is written through at
// once, atomically, so a crash never loses or damages the stored settings.
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>

namespace engine
{
class PreferenceStore
{
public:
    /// The store of the current data folder (AppPaths::DataDir()); it is opened again
    /// when the data folder has changed since the last call.
    static PreferenceStore& Default();

    /// A store kept in the file at path; read at once.
    explicit PreferenceStore(std::string path);

    /// The stored value, or def when the key is absent or holds another type.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.f) const;
    std::string GetString(const std::string& key, const std::string& def = {}) const;
    bool HasKey(const std::string& key) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    /// Writes the file if a change could not be written before (a full disk); true when
    /// the file holds every value.
    bool Save();
    const std::string& Path() const { return path_; }

    static constexpr const char* FileName = "prefs.json";

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void Changed();
    bool WriteLocked();

    std::string path_;
    std::unordered_map<std::string, Value> values_;
    mutable std::mutex mutex_;
    bool dirty_ = false;
};
} // namespace engine
