#pragma once
// Whole-file reads and crash-safe writes for the small files of the data folder.
#include <optional>
#include <string>
#include <string_view>

namespace engine
{
/// How far a write goes before the rename makes it the file.
enum class WriteDurability
{
    /// Written and closed, every error checked: a crash of the process or a full disk leaves
    /// the old file. On ext4 (auto_da_alloc, the default) the rename also orders the new data
    /// to disk before it, so a power cut leaves the old or the new file; costs ~1 ms.
    Written,
    /// Also waits for the data to reach the disk (fdatasync) whatever the file system; ~7 ms.
    Synced,
};

/// Writes bytes to path through a temporary file in the same folder, then renames it over
/// path: the file is always either the old or the new one, never a mix or a stub. On failure
/// the old file is untouched, the temporary is removed and error says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         WriteDurability durability = WriteDurability::Synced);

/// The whole file, or none when it cannot be opened or read (error says why).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr);

/// True when a file (or anything else) exists at path.
bool FileExists(const std::string& path);

/// Creates the folder and its parents when missing; false when that is impossible.
bool EnsureDirectory(const std::string& dir, std::string* error = nullptr);
} // namespace engine
