#pragma once
// Whole-file reads and crash-safe writes for the small files of the data folder.
#include <optional>
#include <string>
#include <string_view>

namespace engine
{
/// Writes bytes to path through a temporary file in the same folder, flushed to disk and
/// then renamed over path: a crash or a full disk leaves either the old or the new file.
/// On failure the old file is untouched, the temporary is removed and error says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

/// The whole file, or none when it cannot be opened or read (error says why).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr);

/// True when a file (or anything else) exists at path.
bool FileExists(const std::string& path);

/// Creates the folder and its parents when missing; false when that is impossible.
bool EnsureDirectory(const std::string& dir, std::string* error = nullptr);
} // namespace engine
