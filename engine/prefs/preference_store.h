#pragma once
// The per-app key-value preference store: ints, floats and strings by key, kept in one
// small JSON file in the data folder ("prefs.json"). Every change is written through at
// once, atomically and durably, so a crash never loses or damages the stored settings.
// A file that cannot be read is never written over: the run keeps its settings in memory.
// A file that was read and is damaged is moved aside ("prefs.json.bad.<time>").
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
    /// False when the file was there but could not be read: changes then stay in memory.
    bool Writable() const { return writable_; }

    static constexpr const char* FileName = "prefs.json";

    using Value = std::variant<int, float, std::string>;
    using Values = std::unordered_map<std::string, Value>;
    /// The values of a file's text; none when it is not a JSON object. Entries that are not an
    /// int, a float or a string are logged with source and left out.
    static std::optional<Values> Parse(std::string_view text, const std::string& source);
    /// The file's text for these values (sorted keys, so equal values give equal files).
    static std::string Serialize(const Values& values);

private:
    void Load();
    void Changed();
    bool WriteLocked();

    std::string path_;
    Values values_;
    mutable std::mutex mutex_;
    bool dirty_ = false;
    bool writable_ = true;
};
} // namespace engine
