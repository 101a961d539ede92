#pragma once
// Animation data files (controllers, clip libraries) by asset path ("Animators/Runner"), each
// read once. A file that fails is remembered as none, so it is reported once, not for every
// model that asks. Safe to use from several threads.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine
{
/// Asset path to file path: relative paths sit under the assets root, ".json" is added when
/// missing; empty (logged) for a path with ".." in it.
std::string ResolveAnimAsset(const std::string& assetPath);
/// The whole text of the file, within the limit of content files; none (logged, naming the
/// file) when it is missing, unreadable or too large.
std::optional<std::string> ReadAnimFile(const std::string& path);

template <class T>
class AnimFileCache
{
public:
    /// The value of assetPath; on the first ask, read(text, path) makes it from the file's text
    /// (not called when the file cannot be read) and may return null.
    template <class Read>
    std::shared_ptr<const T> Load(const std::string& assetPath, Read&& read)
    {
        const std::string path = ResolveAnimAsset(assetPath);
        if (path.empty()) return nullptr;
        {
            std::lock_guard g(lock_);
            if (auto it = items_.find(path); it != items_.end()) return it->second;
        }
        const std::optional<std::string> text = ReadAnimFile(path);
        std::shared_ptr<const T> value = text ? read(*text, path) : nullptr;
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
} // namespace engine
