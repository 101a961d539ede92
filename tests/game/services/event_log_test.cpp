// events.jsonl holds whole lines only, whatever stops a write: a crash's partial last line is
// cut off when the file is opened, a write a full disk cuts short is taken back, and the file
// rotates past its size keeping two old ones.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/data/data_test_support.h"
#include "game/services/desktop_event_log.h"

namespace
{
/// Every line of the file parsed; fails the test on a line that is not whole JSON.
std::vector<nlohmann::json> WholeLines(const std::string& path)
{
    const std::string text = ReadText(path);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << path << " ends in a partial line";
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not a whole line: " << line;
        out.push_back(j);
    }
    return out;
}
} // namespace

TEST(DesktopEventLog, APartialLastLineIsCutOffWhenTheFileIsOpened)
{
    TempDataDir dir;
    const std::string file = dir.File("events.jsonl");
    const std::string whole = R"({"t":1,"channel":"analytics","name":"a","params":{}})"
                              "\n";
    struct Case
    {
        const char* what;
        std::string before, kept;
    };
    const Case cases[] = {
        {"whole lines", whole + whole, whole + whole},
        {"a cut line", whole + R"({"t":2,"chan)", whole},
        {"no line end at all", R"({"t":2,"chan)", ""},
        {"a long cut line", whole + std::string(10000, 'x'), whole},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(file, c.before);
        engine::LogCapture log;
        {
            DesktopEventLog events(file);
            events.Append("design", "next run");
            events.Flush();
        }
        const std::string after = ReadText(file);
        ASSERT_GE(after.size(), c.kept.size());
        EXPECT_EQ(after.substr(0, c.kept.size()), c.kept);
        const auto lines = WholeLines(file);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["name"], "next run");
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "partial line"), c.before != c.kept);
    }
}

TEST(DesktopEventLog, AWriteCutShortByAFullDiskIsTakenBack)
{
    TempDataDir dir;
    const std::string file = dir.File("events.jsonl");
    DesktopEventLog events(file);
    events.Append("analytics", "before");
    events.Flush();
    const std::string before = ReadText(file);
    // Files may not grow by more than 40 bytes: the next line's write stops half way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = before.size() + 40;
    setrlimit(RLIMIT_FSIZE, &small);
    engine::LogCapture log;
    events.Append("analytics", "lost to the full disk");
    events.Flush();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(ReadText(file), before) << "no partial line is left behind";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, file));
    events.Append("analytics", "after");
    events.Flush();
    const auto lines = WholeLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["name"], "after");
}

TEST(DesktopEventLog, RotatesPastItsSizeKeepingTwoOldFiles)
{
    TempDataDir dir;
    const std::string file = dir.File("events.jsonl");
    DesktopEventLog events(file);
    events.SetRotateAtForTests(2000);
    for (int i = 0; i < 200; ++i) {
        events.Append("analytics", "event " + std::to_string(i));
        if (i % 5 == 4) events.Flush();
    }
    events.Flush();
    EXPECT_FALSE(std::filesystem::exists(file + ".3")) << "only two old files";
    int last = 200;
    // Newest first: the current file, then .1, then .2, each of whole lines and under the size.
    for (const std::string& f : {file, file + ".1", file + ".2"}) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(std::filesystem::exists(f));
        EXPECT_LE(std::filesystem::file_size(f), 2000u);
        const auto lines = WholeLines(f);
        ASSERT_FALSE(lines.empty());
        // The files follow each other without a gap.
        EXPECT_EQ(lines.back()["name"], "event " + std::to_string(last - 1));
        last -= static_cast<int>(lines.size());
    }
    struct stat st
    {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
