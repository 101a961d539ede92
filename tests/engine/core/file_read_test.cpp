// Bounded whole-file reads: every kind of path gives the bytes or a status and an error that
// names the file, and nothing is read past the limit (an endless device included).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/core/file_read.h"

using namespace engine;

namespace
{
class FileReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_read_XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};
} // namespace

TEST_F(FileReadTest, EveryKindOfPathGivesBytesOrANamedError)
{
    struct Case
    {
        const char* what;
        std::function<std::string(const std::string&)> make; // returns the path to read
        std::size_t limit;
        ReadStatus status;
        std::string bytes;
    };
    const Case cases[] = {
        {"a file",
         [](const std::string& d) {
             std::ofstream(d + "/f") << "hello";
             return d + "/f";
         },
         64, ReadStatus::Ok, "hello"},
        {"exactly the limit",
         [](const std::string& d) {
             std::ofstream(d + "/f") << "12345";
             return d + "/f";
         },
         5, ReadStatus::Ok, "12345"},
        {"one byte over",
         [](const std::string& d) {
             std::ofstream(d + "/f") << "123456";
             return d + "/f";
         },
         5, ReadStatus::TooLarge, ""},
        {"an empty file",
         [](const std::string& d) {
             std::ofstream(d + "/f");
             return d + "/f";
         },
         5, ReadStatus::Ok, ""},
        {"nothing there", [](const std::string& d) { return d + "/none"; }, 64, ReadStatus::Missing, ""},
        {"below a file",
         [](const std::string& d) {
             std::ofstream(d + "/f") << "x";
             return d + "/f/g";
         },
         64, ReadStatus::Missing, ""},
        {"a folder", [](const std::string& d) { return d; }, 64, ReadStatus::Unreadable, ""},
        {"an endless device", [](const std::string&) { return std::string("/dev/zero"); }, 1 << 20,
         ReadStatus::TooLarge, ""},
        {"an I/O error", [](const std::string&) { return std::string("/proc/self/mem"); }, 1 << 20,
         ReadStatus::Unreadable, ""},
        {"a pipe nobody writes",
         [](const std::string& d) {
             ::mkfifo((d + "/p").c_str(), 0600);
             return d + "/p";
         },
         64, ReadStatus::Ok, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        const std::string path = c.make(dir);
        const FileRead r = ReadFileLimited(path, c.limit);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.bytes, c.bytes);
        if (c.status == ReadStatus::Ok) {
            EXPECT_TRUE(r);
            EXPECT_TRUE(r.error.empty());
        } else {
            EXPECT_FALSE(r);
            EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
        }
    }
}

TEST_F(FileReadTest, TheLimitIsSaidAsPeopleReadIt)
{
    EXPECT_EQ(FormatByteLimit(64 << 10), "64 KB");
    EXPECT_EQ(FormatByteLimit(8 << 20), "8 MB");
    EXPECT_EQ(FormatByteLimit(100), "100 bytes");
    const FileRead r = ReadFileLimited("/dev/zero", FileLimits::kSave);
    EXPECT_NE(r.error.find("64 KB"), std::string::npos) << r.error;
}
