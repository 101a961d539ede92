#include "engine/core/file_read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine
{
namespace
{
FileRead Failed(ReadStatus status, std::string error)
{
    FileRead r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

FileRead TooLarge(const std::string& path, std::size_t maxBytes)
{
    return Failed(ReadStatus::TooLarge,
                  path + ": larger than " + FormatByteLimit(maxBytes) + ", the limit for this kind of file; not read");
}
} // namespace

std::string FormatByteLimit(std::size_t bytes)
{
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

FileRead ReadFileLimited(const std::string& path, std::size_t maxBytes)
{
    // Non-blocking open: a named pipe without a writer must not hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        return Failed(e == ENOENT || e == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable,
                      "cannot open " + path + ": " + std::strerror(e));
    }
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st
    {};
    if (::fstat(fd, &st) != 0)
        return Failed(ReadStatus::Unreadable, "cannot read " + path + ": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return Failed(ReadStatus::Unreadable, path + ": a folder, not a file");
    if (S_ISREG(st.st_mode)) {
        if (static_cast<uint64_t>(st.st_size) > maxBytes) return TooLarge(path, maxBytes);
    } else {
        // Pipes and devices are read like files from here on, up to the limit.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }

    FileRead r;
    if (S_ISREG(st.st_mode)) r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failed(ReadStatus::Unreadable, "cannot read " + path + ": " + std::strerror(errno));
        }
        // The file grew past its size, or a device never ends.
        if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) return TooLarge(path, maxBytes);
        r.bytes.append(buf, static_cast<std::size_t>(n));
    }
    r.status = ReadStatus::Ok;
    return r;
}
} // namespace engine
