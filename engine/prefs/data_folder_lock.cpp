#include "engine/prefs/data_folder_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/file_read.h"

namespace engine
{
namespace
{
/// "process 1234 (leapriders --headless --autoplay)", from the pid the owner wrote.
std::string DescribeOwner(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    const char* end = text + (n > 0 ? n : 0);
    const auto [p, ec] = std::from_chars(text, end, pid);
    if (ec != std::errc() || pid <= 0) return "another process";
    std::string who = "process " + std::to_string(pid);
    const FileRead cmd = ReadFileLimited("/proc/" + std::to_string(pid) + "/cmdline", 4096);
    if (cmd && !cmd.bytes.empty()) {
        std::string line = cmd.bytes;
        while (!line.empty() && line.back() == '\0') line.pop_back();
        for (char& c : line)
            if (c == '\0') c = ' ';
        if (line.size() > 120) line = line.substr(0, 117) + "...";
        who += " (" + line + ")";
    }
    return who;
}
} // namespace

DataFolderLock::Result DataFolderLock::Acquire(const std::string& dir)
{
    Result r;
    const std::string path = dir + "/" + FileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A folder the player may only read: the lock can still be taken through an existing file.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        r.message = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return r;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK) {
            r.outcome = Outcome::Held;
            r.message = "the data folder " + dir + " is in use by " + DescribeOwner(fd);
        } else {
            r.message = "cannot lock " + path + ": " + std::strerror(e);
        }
        ::close(fd);
        return r;
    }
    // The owner's id, for the message of the next one that tries.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    r.outcome = Outcome::Taken;
    r.lock.reset(new DataFolderLock(dir, fd));
    return r;
}

DataFolderLock::~DataFolderLock()
{
    if (fd_ < 0) return;
    // Emptied first: a reader between the two calls sees no stale id.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}
} // namespace engine
