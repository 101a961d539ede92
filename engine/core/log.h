#pragma once
// The engine's log: info, warning and error lines through spdlog. Tests capture lines
// with LogCapture to check that a fault was reported.
#include <spdlog/fmt/fmt.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
enum class LogLevel
{
    Info,
    Warning,
    Error
};

namespace Log
{
void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }
template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a)
{
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a)
{
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a)
{
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}
/// Lines below this level are not printed (they still reach captures).
void SetConsoleLevel(LogLevel level);
/// Also write every line to this file (empty: none); each line is flushed as it is logged.
/// False (and error says why) when the file cannot be opened; the log then goes to the
/// console only.
bool SetFile(const std::string& path, std::string* error = nullptr);
} // namespace Log

struct LogLine
{
    LogLevel level;
    std::string text;
};

/// Collects every line logged while it lives (nests; innermost and outer all see lines).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view part) const;
    bool Contains(std::string_view part) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};
} // namespace engine
