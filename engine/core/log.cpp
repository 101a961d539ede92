#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace engine
{
namespace
{
// The captures and their lock outlive every static too, for the same reason as the logger below.
struct Captures
{
    std::mutex mutex;
    std::vector<LogCapture*> list;
};

Captures& Capt()
{
    static Captures* const captures = new Captures;
    return *captures;
}

// Never destroyed: a background thread or a static's destructor may still log while the process
// exits (a remote-config fetch finishing as the game quits), and every line is flushed as written.
spdlog::logger& Logger()
{
    static std::shared_ptr<spdlog::logger>* const logger = new std::shared_ptr<spdlog::logger>([] {
        auto l =
            std::make_shared<spdlog::logger>("leapriders", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        // Every line goes out as it is written: a crash keeps the log up to its last line.
        l->flush_on(spdlog::level::info);
        return l;
    }());
    return **logger;
}
} // namespace

void Log::Write(LogLevel level, std::string_view text)
{
    {
        Captures& c = Capt();
        std::lock_guard lock(c.mutex);
        for (LogCapture* capture : c.list) capture->lines_.push_back({level, std::string(text)});
    }
    switch (level) {
    case LogLevel::Info: Logger().info("{}", text); break;
    case LogLevel::Warning: Logger().warn("{}", text); break;
    case LogLevel::Error: Logger().error("{}", text); break;
    }
}

void Log::SetConsoleLevel(LogLevel level)
{
    auto& sinks = Logger().sinks();
    const auto lv = level == LogLevel::Info      ? spdlog::level::info
                    : level == LogLevel::Warning ? spdlog::level::warn
                                                 : spdlog::level::err;
    if (!sinks.empty()) sinks.front()->set_level(lv);
}

bool Log::SetFile(const std::string& path, std::string* error)
{
    auto& sinks = Logger().sinks();
    if (sinks.size() > 1) sinks.resize(1);
    if (path.empty()) return true;
    // Opened here first: the file sink would make missing folders on its own, and a log file
    // whose folder is not there is a mistyped path, not a wish for new folders.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    try {
        sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

LogCapture::LogCapture()
{
    Captures& c = Capt();
    std::lock_guard lock(c.mutex);
    c.list.push_back(this);
}

LogCapture::~LogCapture()
{
    Captures& c = Capt();
    std::lock_guard lock(c.mutex);
    c.list.erase(std::remove(c.list.begin(), c.list.end(), this), c.list.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view part) const
{
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text.find(part) != std::string::npos; });
}

bool LogCapture::Contains(std::string_view part) const
{
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const
{
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}
} // namespace engine
