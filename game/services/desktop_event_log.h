#pragma once
// events.jsonl in the data folder: one JSON line per event of the desktop analytics
// backends, {"t":<unix seconds>,"channel":"analytics"|"social"|"design","name":...,
// "params":{...},"value":<sum>}. Lines are buffered in memory and written by Flush(),
// which the game calls once a frame and at exit.
//
// The file only ever holds whole lines: a write that a full disk cuts short is taken back, and
// a partial last line left by a crash is cut off when the file is opened. Past 4 MB it rotates:
// events.jsonl.1 and events.jsonl.2 keep the two files before it.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class DesktopEventLog
{
public:
    explicit DesktopEventLog(std::string path);
    ~DesktopEventLog();
    DesktopEventLog(const DesktopEventLog&) = delete;
    DesktopEventLog& operator=(const DesktopEventLog&) = delete;

    /// Appends one line; params is any range of (text, text) pairs.
    template <class Params>
    void Append(std::string_view channel, std::string_view name, const Params* params, std::optional<float> value)
    {
        std::lock_guard lock(mutex_);
        BeginLine(channel, name);
        if (params) {
            bool first = true;
            for (const auto& [k, v] : *params) {
                if (!first) buffer_ += ',';
                first = false;
                AppendString(k);
                buffer_ += ':';
                AppendString(v);
            }
        }
        EndLine(value);
    }
    void Append(std::string_view channel, std::string_view name)
    {
        std::lock_guard lock(mutex_);
        BeginLine(channel, name);
        EndLine(std::nullopt);
    }
    /// Writes the buffered lines to the file.
    void Flush();
    const std::string& Path() const { return path_; }

    static constexpr const char* FileName = "events.jsonl";
    /// Bytes past which the file rotates.
    static constexpr std::size_t kRotateAt = std::size_t{4} << 20;
    /// Old files kept beside it (events.jsonl.1 is the newest).
    static constexpr int kOldFiles = 2;

    /// Rotation size for tests (kRotateAt by default).
    void SetRotateAtForTests(std::size_t bytes) { rotateAt_ = bytes; }

private:
    void BeginLine(std::string_view channel, std::string_view name);
    void EndLine(std::optional<float> value);
    void AppendString(std::string_view s);
    void FlushLocked();
    bool OpenLocked();
    void CutPartialLine();
    void Rotate();

    std::string path_;
    std::string buffer_;
    int fd_ = -1;
    std::size_t size_ = 0; ///< bytes in the file now
    std::size_t rotateAt_ = kRotateAt;
    bool failed_ = false; ///< the file could not be opened: reported once, lines dropped
    std::mutex mutex_;
};
