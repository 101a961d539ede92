// The log file keeps every line as it is written, so a crash later loses none of them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/core/log.h"

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(LogFile, EveryLineIsInTheFileAsSoonAsItIsLogged)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lr_log_test_" + std::to_string(::getpid()) + ".log")).string();
    engine::Log::SetFile(path);
    struct Case
    {
        engine::LogLevel level;
        const char* text;
    };
    for (const Case c : {Case{engine::LogLevel::Info, "an info line"}, Case{engine::LogLevel::Warning, "a warning"},
                         Case{engine::LogLevel::Error, "an error"}}) {
        SCOPED_TRACE(c.text);
        engine::Log::Write(c.level, c.text);
        // Read by another handle while the game's is still open, as after a crash.
        EXPECT_NE(ReadAll(path).find(c.text), std::string::npos);
    }
    engine::Log::SetFile("");
    std::filesystem::remove(path);
}

TEST(LogAtExit, AThreadStillLoggingWhileTheProcessExitsFindsTheLogAlive)
{
    // A background task (a remote-config fetch) may finish and log while the game returns from
    // main: the statics go, the log must not.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            engine::LogCapture capture; // the captures' list holds memory when the exit starts
            engine::Log::Infof("before the exit");
            std::thread([] {
                for (;;) engine::Log::Infof("a background line");
            }).detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
