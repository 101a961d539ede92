// The log file keeps every line as it is written, so a crash later loses none of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
