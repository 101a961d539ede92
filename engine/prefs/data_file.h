#pragma once
// The files of the player's data folder: bounded reads, durable atomic writes, damaged files
// moved aside with a time stamp, and the clean-up after a killed process.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/file_read.h"

namespace engine
{
/// Writes bytes to path so that a crash or a power cut leaves the old file or the new one,
/// never a mix, a stub or an empty file: a temporary file in the same folder (mode 0600) is
/// written, flushed to the disk, renamed over path, and the folder flushed. When path is a
/// symbolic link the write goes through to the file it names; the link stays. On failure the
/// old file is untouched, the temporary is removed and error says why. Costs ~1 ms on ext4.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

/// Called with the path after every successful WriteFileAtomically (the web build hands the
/// file to the browser's storage then); null for none. Set once at start-up, before writes.
using FileWrittenHook = void (*)(const std::string& path);
void SetFileWrittenHook(FileWrittenHook hook);

/// The whole file, or none when it is missing, unreadable or longer than maxBytes (error says
/// which, naming the file).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr,
                                         std::size_t maxBytes = FileLimits::kDataFile);

/// True when a file (or anything else, a dangling link too) exists at path.
bool FileExists(const std::string& path);

/// Creates the folder and its parents when missing; false when that is impossible.
bool EnsureDirectory(const std::string& dir, std::string* error = nullptr);

/// The file a chain of symbolic links at path ends at (path itself when it is no link); empty
/// for a loop. The end need not exist yet.
std::string ResolveLinks(const std::string& path);

/// Moves a damaged file to "<path>.bad.<local time as 20261226T014200>" beside it and keeps
/// only the newest `keep` such copies. A symbolic link keeps pointing where it did: the bytes
/// given (the file's) are written to the copy and the link's target is left to be replaced by
/// the next save. The copy's path, or none (error says why).
std::optional<std::string> MoveAside(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                                     int keep = 5);
/// The same name and pruning, but the file stays: bytes are written to the copy.
std::optional<std::string> CopyAside(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                                     int keep = 5);

/// Removes what WriteFileAtomically leaves behind when its process is killed mid-write: files
/// named "<name>.tmp.<pid>.<n>" in dir. Only for a folder this process owns (the data folder
/// under its lock). The number removed.
int RemoveStaleTemporaries(const std::string& dir);
} // namespace engine
