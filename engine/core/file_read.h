#pragma once
// Every input file of the game is read through ReadFileLimited: a whole file with a size limit
// for its kind, so a huge or endless file (/dev/zero, a runaway log) gives a clear error naming
// the file instead of an allocation failure. Missing, unreadable and too large are told apart:
// the save file, for one, treats them differently.
//
//   const FileRead r = ReadFileLimited(path, FileLimits::kContent);
//   if (!r) { Log::Errorf("{}", r.error); return fallback; }
//   Parse(r.bytes);
#include <cstddef>
#include <string>

namespace engine
{
/// Size limits by kind of file, in bytes.
namespace FileLimits
{
/// JSON content: prefabs, scenes, animators, clip libraries, physics settings, links.
inline constexpr std::size_t kContent = std::size_t{8} << 20;
/// The level file (a level is about 300 bytes: room for ten thousand of them).
inline constexpr std::size_t kLevelFile = std::size_t{4} << 20;
/// A sound clip (WAV or Ogg Vorbis).
inline constexpr std::size_t kSound = std::size_t{64} << 20;
/// An image or a font.
inline constexpr std::size_t kImage = std::size_t{32} << 20;
/// A small file of the data folder: preferences, device id, remote configuration.
inline constexpr std::size_t kDataFile = std::size_t{1} << 20;
/// The encrypted save file (a record is under 200 bytes).
inline constexpr std::size_t kSave = std::size_t{64} << 10;
} // namespace FileLimits

enum class ReadStatus
{
    Ok,
    Missing,    ///< nothing at the path
    Unreadable, ///< there, but it cannot be read (permission, I/O error, a folder)
    TooLarge,   ///< longer than the limit; nothing of it is returned
};

struct FileRead
{
    ReadStatus status = ReadStatus::Missing;
    std::string bytes; ///< the whole file when Ok
    std::string error; ///< what went wrong, naming the file; empty when Ok
    explicit operator bool() const { return status == ReadStatus::Ok; }
};

/// Reads the whole file at path, at most maxBytes of it. Pipes and devices are read up to the
/// limit as well (a named pipe without a writer reads as empty, it does not block the open).
FileRead ReadFileLimited(const std::string& path, std::size_t maxBytes);

/// "64 KB", "8 MB": a limit as people read it.
std::string FormatByteLimit(std::size_t bytes);
} // namespace engine
