#include "game/services/desktop_event_log.h"

#include <chrono>
#include <cmath>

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
    if (file_) std::fclose(file_);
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

void DesktopEventLog::FlushLocked()
{
    if (buffer_.empty()) return;
    if (!file_ && !failed_) {
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) {
            failed_ = true;
            engine::Log::Warningf("analytics: cannot open {}; events of this run are not kept", path_);
        }
    }
    if (file_) {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0) {
            engine::Log::Warningf("analytics: writing {} failed; some events are lost", path_);
            std::clearerr(file_);
        }
    }
    buffer_.clear();
}
