#include "engine/prefs/data_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace engine
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kTempMark = ".tmp.";
constexpr const char* kBadMark = ".bad.";

void SetError(std::string* error, const std::string& what)
{
    if (error) *error = what + ": " + std::strerror(errno);
}

/// A name no other writer in this or another process uses at the same moment.
std::string TempPathFor(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + kTempMark + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// Flushes the folder's entries (the rename) to the disk. File systems that cannot sync a
/// folder say so with EINVAL; that is no failure of the write.
bool SyncFolder(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// "20261226T014200": local time, sortable as text.
std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    return text;
}

/// The copies of path ("<path>.bad.<stamp>[-n]"), oldest first: by stamp, then by n.
std::vector<std::pair<std::string, int>> CopiesOf(const std::string& path)
{
    const fs::path p(path);
    const std::string prefix = p.filename().string() + kBadMark;
    std::vector<std::pair<std::string, int>> copies; // (stamp, n)
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(p.has_parent_path() ? p.parent_path() : fs::path("."), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string stamp = name.substr(prefix.size());
        int n = 1;
        if (const std::size_t dash = stamp.rfind('-'); dash != std::string::npos && AllDigits(stamp.substr(dash + 1))) {
            n = std::atoi(stamp.c_str() + dash + 1);
            stamp.resize(dash);
        }
        copies.emplace_back(std::move(stamp), n);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::string CopyName(const std::string& path, const std::string& stamp, int n)
{
    return path + kBadMark + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
}

/// Keeps the newest `keep` copies of path.
void PruneCopies(const std::string& path, int keep)
{
    const auto copies = CopiesOf(path);
    std::error_code ec;
    for (std::size_t i = 0; i + static_cast<std::size_t>(std::max(keep, 0)) < copies.size(); ++i)
        fs::remove(CopyName(path, copies[i].first, copies[i].second), ec);
}

/// A name after every copy there is: incidents in one second are numbered.
std::string NextCopyName(const std::string& path)
{
    const std::string stamp = TimeStamp();
    int n = 0;
    for (const auto& [s, k] : CopiesOf(path))
        if (s == stamp) n = std::max(n, k);
    std::string name = CopyName(path, stamp, n + 1);
    while (FileExists(name)) name = CopyName(path, stamp, ++n + 1);
    return name;
}
} // namespace

std::string ResolveLinks(const std::string& path)
{
    std::string cur = path;
    // The kernel's own limit on links in a chain; a loop ends here too.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st
        {};
        if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return cur;
        std::error_code ec;
        const fs::path target = fs::read_symlink(cur, ec);
        if (ec) return cur;
        cur = target.is_absolute() ? target.string() : (fs::path(FolderOf(cur)) / target).string();
    }
    return {};
}

namespace
{
FileWrittenHook g_writtenHook = nullptr;
}

void SetFileWrittenHook(FileWrittenHook hook) { g_writtenHook = hook; }

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    // Through a link to its file: renaming over the link would silently turn it into a plain file.
    const std::string target = ResolveLinks(path);
    if (target.empty()) {
        errno = ELOOP;
        SetError(error, "cannot write " + path);
        return false;
    }
    const std::string tmp = TempPathFor(target);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, "cannot create " + tmp);
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, "cannot write " + tmp);
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must be on the disk before the rename makes it the file: otherwise a power cut
    // can leave an empty file under the old name.
    if (ok && ::fdatasync(fd) != 0) {
        SetError(error, "cannot flush " + tmp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        SetError(error, "cannot close " + tmp);
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        SetError(error, "cannot replace " + target);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The new name itself must reach the disk, or a power cut can bring back the old file.
    if (!SyncFolder(FolderOf(target))) {
        SetError(error, "cannot flush the folder of " + target);
        return false;
    }
    if (g_writtenHook) g_writtenHook(target);
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error, std::size_t maxBytes)
{
    FileRead r = ReadFileLimited(path, maxBytes);
    if (!r) {
        if (error) *error = std::move(r.error);
        return std::nullopt;
    }
    return std::move(r.bytes);
}

bool FileExists(const std::string& path)
{
    struct stat st
    {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool EnsureDirectory(const std::string& dir, std::string* error)
{
    std::error_code ec;
    if (dir.empty() || fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        if (error) *error = "cannot create folder " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

namespace
{
std::optional<std::string> KeepAside(const std::string& path, std::string_view bytes, std::string* error, int keep,
                                     bool move)
{
    // Two incidents in one second each keep their own copy.
    const std::string copy = NextCopyName(path);
    struct stat st
    {};
    // A link stays where the player put it; only its bytes are kept.
    const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (!move || link) {
        if (!WriteFileAtomically(copy, bytes, error)) return std::nullopt;
    } else if (::rename(path.c_str(), copy.c_str()) != 0) {
        SetError(error, "cannot move " + path + " to " + copy);
        return std::nullopt;
    } else {
        SyncFolder(FolderOf(path));
    }
    PruneCopies(path, keep);
    return copy;
}
} // namespace

std::optional<std::string> MoveAside(const std::string& path, std::string_view bytes, std::string* error, int keep)
{
    return KeepAside(path, bytes, error, keep, true);
}

std::optional<std::string> CopyAside(const std::string& path, std::string_view bytes, std::string* error, int keep)
{
    return KeepAside(path, bytes, error, keep, false);
}

int RemoveStaleTemporaries(const std::string& dir)
{
    int removed = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        // "<name>.tmp.<pid>.<n>"
        const std::string name = e.path().filename().string();
        const std::size_t mark = name.rfind(kTempMark);
        if (mark == std::string::npos || mark == 0) continue;
        const std::string_view rest = std::string_view(name).substr(mark + std::strlen(kTempMark));
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos || !AllDigits(rest.substr(0, dot)) || !AllDigits(rest.substr(dot + 1)))
            continue;
        std::error_code rmEc;
        if (e.is_regular_file(rmEc) && fs::remove(e.path(), rmEc)) ++removed;
    }
    return removed;
}
} // namespace engine
