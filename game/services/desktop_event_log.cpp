#include "game/services/desktop_event_log.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace
{
constexpr std::size_t kFlushAbove = 1 << 20; ///< bytes; a frame that logs more writes early
}

DesktopEventLog::DesktopEventLog(std::string path) : path_(std::move(path)) { buffer_.reserve(1 << 16); }

DesktopEventLog::~DesktopEventLog()
{
    std::lock_guard lock(mutex_);
    FlushLocked();
    if (fd_ >= 0) ::close(fd_);
}

void DesktopEventLog::BeginLine(std::string_view channel, std::string_view name)
{
    const double t = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    char num[32];
    std::snprintf(num, sizeof num, "%.3f", t);
    buffer_ += "{\"t\":";
    buffer_ += num;
    buffer_ += ",\"channel\":";
    AppendString(channel);
    buffer_ += ",\"name\":";
    AppendString(name);
    buffer_ += ",\"params\":{";
}

void DesktopEventLog::EndLine(std::optional<float> value)
{
    buffer_ += '}';
    if (value && std::isfinite(*value)) {
        char num[32];
        std::snprintf(num, sizeof num, "%.9g", double(*value));
        buffer_ += ",\"value\":";
        buffer_ += num;
    }
    buffer_ += "}\n";
    if (buffer_.size() > kFlushAbove) FlushLocked();
}

void DesktopEventLog::AppendString(std::string_view s)
{
    static const char* hex = "0123456789abcdef";
    buffer_ += '"';
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': buffer_ += "\\\""; break;
        case '\\': buffer_ += "\\\\"; break;
        case '\n': buffer_ += "\\n"; break;
        case '\r': buffer_ += "\\r"; break;
        case '\t': buffer_ += "\\t"; break;
        default:
            if (c < 0x20) {
                buffer_ += "\\u00";
                buffer_ += hex[c >> 4];
                buffer_ += hex[c & 15];
            } else {
                buffer_ += ch;
            }
        }
    }
    buffer_ += '"';
}

void DesktopEventLog::Flush()
{
    std::lock_guard lock(mutex_);
    FlushLocked();
}

bool DesktopEventLog::OpenLocked()
{
    if (fd_ >= 0) return true;
    if (failed_) return false;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        failed_ = true;
        engine::Log::Warningf("analytics: cannot open {}: {}; events of this run are not kept", path_,
                              std::strerror(errno));
        return false;
    }
    struct stat st
    {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    CutPartialLine();
    return true;
}

void DesktopEventLog::CutPartialLine()
{
    if (size_ == 0) return;
    // Back from the end to the last line end; everything after it is a cut-off line.
    const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    char buf[4096];
    std::size_t end = size_, keep = 0;
    bool found = false;
    while (end > 0 && !found) {
        const std::size_t n = std::min(end, sizeof buf);
        if (::pread(in, buf, n, static_cast<off_t>(end - n)) != static_cast<ssize_t>(n)) break;
        for (std::size_t i = n; i-- > 0;)
            if (buf[i] == '\n') {
                keep = end - n + i + 1;
                found = true;
                break;
            }
        end -= n;
    }
    ::close(in);
    if (keep == size_ || (!found && end > 0)) return; // whole lines, or the file could not be read
    if (::ftruncate(fd_, static_cast<off_t>(keep)) == 0) {
        engine::Log::Warningf("analytics: {} ended in a partial line of {} bytes (an interrupted write); cut off",
                              path_, size_ - keep);
        size_ = keep;
    }
}

void DesktopEventLog::Rotate()
{
    ::close(fd_);
    fd_ = -1;
    // events.jsonl.1 -> .2, events.jsonl -> .1: the oldest goes.
    for (int i = kOldFiles; i >= 1; --i) {
        const std::string from = i == 1 ? path_ : path_ + "." + std::to_string(i - 1);
        const std::string to = path_ + "." + std::to_string(i);
        if (std::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT)
            engine::Log::Warningf("analytics: cannot rotate {} to {}: {}", from, to, std::strerror(errno));
    }
    OpenLocked();
}

void DesktopEventLog::FlushLocked()
{
    if (buffer_.empty()) return;
    if (!OpenLocked()) {
        buffer_.clear();
        return;
    }
    if (size_ > 0 && size_ + buffer_.size() > rotateAt_) {
        Rotate();
        if (fd_ < 0) {
            buffer_.clear();
            return;
        }
    }
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (left == 0) {
        size_ += buffer_.size();
    } else {
        // A full disk cut the write: take back what went in, so the file ends on a whole line.
        const int e = errno;
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0)
            engine::Log::Warningf("analytics: {} may end in a partial line: {}", path_, std::strerror(errno));
        engine::Log::Warningf("analytics: writing {} failed ({}); the events of this frame are lost", path_,
                              std::strerror(e));
    }
    buffer_.clear();
}
