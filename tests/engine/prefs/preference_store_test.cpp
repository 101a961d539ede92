#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/prefs/data_file.h"
#include "engine/prefs/preference_store.h"

using namespace engine;

namespace
{
class PrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_prefs_XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        dir = tmpl;
        old = AppPaths::DataDir();
        AppPaths::SetDataDir(dir);
    }
    void TearDown() override
    {
        AppPaths::SetDataDir(old);
        std::filesystem::remove_all(dir);
    }
    std::string File() const { return dir + "/prefs.json"; }
    /// The damaged copies kept beside the file ("prefs.json.bad.<time>"), oldest first.
    std::vector<std::string> Copies() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.json.bad.", 0) == 0) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string Read(const std::string& p)
    {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string dir, old;
};
} // namespace

TEST_F(PrefsTest, TypedValuesPersistAcrossStores)
{
    {
        PreferenceStore s(File());
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_EQ(s.GetInt("a", 7), 7);
        s.SetInt("a", -3);
        s.SetFloat("f", 0.1f);
        s.SetString("s", "héllo \"quoted\"");
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
    }
    PreferenceStore s(File());
    EXPECT_EQ(s.GetInt("a"), -3);
    EXPECT_EQ(s.GetFloat("f"), 0.1f);
    EXPECT_EQ(s.GetString("s"), "héllo \"quoted\"");
    EXPECT_FALSE(s.HasKey("gone"));
    // Another type under a key reads as the default, as on the phone.
    EXPECT_EQ(s.GetInt("f", 9), 9);
    EXPECT_EQ(s.GetString("a", "d"), "d");
    EXPECT_EQ(s.GetFloat("s", 2.f), 2.f);
    s.DeleteAll();
    EXPECT_FALSE(PreferenceStore(File()).HasKey("a"));
}

TEST_F(PrefsTest, DefaultStoreFollowsTheDataFolder)
{
    PreferenceStore::Default().SetInt("k", 1);
    EXPECT_EQ(PreferenceStore::Default().Path(), File());
    EXPECT_TRUE(std::filesystem::exists(File()));
    const std::string other = dir + "/other";
    AppPaths::SetDataDir(other);
    EXPECT_FALSE(PreferenceStore::Default().HasKey("k"));
    PreferenceStore::Default().SetInt("k", 2); // creates the folder
    EXPECT_EQ(PreferenceStore(other + "/prefs.json").GetInt("k"), 2);
    AppPaths::SetDataDir(dir);
    EXPECT_EQ(PreferenceStore::Default().GetInt("k"), 1);
}

TEST_F(PrefsTest, DamagedFileGivesDefaultsAndIsMovedAside)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty"}, {"{\"a\":", "truncated"}, {"[1,2]", "not an object"}, {"\xff\xfe garbage", "binary"}};
    for (auto [text, what] : cases) {
        SCOPED_TRACE(what);
        for (const std::string& c : Copies()) std::filesystem::remove(c);
        std::ofstream(File(), std::ios::trunc) << text;
        LogCapture log;
        PreferenceStore s(File());
        EXPECT_EQ(s.GetInt("a", 5), 5);
        ASSERT_EQ(Copies().size(), 1u);
        EXPECT_EQ(Read(Copies()[0]), text);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, File()));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, Copies()[0]));
        s.SetInt("a", 1);
        EXPECT_EQ(PreferenceStore(File()).GetInt("a"), 1);
    }
    std::ofstream(File(), std::ios::trunc)
        << R"({"ok":1,"nested":{"x":1},"big":99999999999,"huge":18446744073709551615,"list":[1],"far":1e300})";
    PreferenceStore s(File());
    EXPECT_EQ(s.GetInt("ok"), 1) << "unusable entries are skipped, good ones kept";
    for (const char* key : {"nested", "big", "huge", "list", "far"}) EXPECT_FALSE(s.HasKey(key)) << key;
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        // A folder in the file's place cannot be read, as a file without read rights cannot.
        {"a folder",
         [&] {
             std::filesystem::create_directory(File());
             std::ofstream(File() + "/keep") << "the player's";
         }},
        {"an I/O error", [&] { std::filesystem::create_symlink("/proc/self/mem", File()); }},
        {"far too large", [&] { std::ofstream(File()) << "{\"a\":\"" << std::string(2 << 20, 'x') << "\"}"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(File());
        c.make();
        const auto before = std::filesystem::symlink_status(File()).type();
        const std::string inside = std::filesystem::is_directory(File()) ? Read(File() + "/keep") : "";
        LogCapture log;
        PreferenceStore s(File());
        EXPECT_FALSE(s.Writable());
        EXPECT_TRUE(log.Contains(LogLevel::Error, File()));
        s.SetInt("a", 1);
        EXPECT_EQ(s.GetInt("a"), 1) << "the run keeps its settings in memory";
        EXPECT_FALSE(s.Save());
        EXPECT_EQ(std::filesystem::symlink_status(File()).type(), before) << "left as it is";
        if (!inside.empty()) {
            EXPECT_EQ(Read(File() + "/keep"), inside);
        }
        EXPECT_TRUE(Copies().empty()) << "nothing moved aside";
    }
}

TEST_F(PrefsTest, ValuesReadBackAsTheyWereWritten)
{
    const PreferenceStore::Values values{{"i", -7}, {"f", 0.1f}, {"g", 3.f}, {"s", std::string("a\"b\\c\n")}};
    const auto again = PreferenceStore::Parse(PreferenceStore::Serialize(values), "test");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, values);
}

TEST_F(PrefsTest, InterruptedWriteLeavesTheOldFile)
{
    PreferenceStore s(File());
    s.SetString("keep", "me");
    const std::string before = Read(File());
    // A file-size limit makes the next write fail half way, as a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 40;
    setrlimit(RLIMIT_FSIZE, &small);
    LogCapture log;
    s.SetString("big", std::string(200, 'x'));
    const bool saved = s.Save();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "stay in memory"));
    EXPECT_EQ(Read(File()), before);
    EXPECT_EQ(s.GetString("big").size(), 200u) << "the value is still there";
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
    EXPECT_TRUE(s.Save()) << "written once space is back";
    EXPECT_EQ(PreferenceStore(File()).GetString("big").size(), 200u);
}

TEST_F(PrefsTest, AtomicWriteReportsWhy)
{
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir + "/missing/x", "data", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_TRUE(WriteFileAtomically(dir + "/x", "one"));
    EXPECT_TRUE(WriteFileAtomically(dir + "/x", "two"));
    EXPECT_EQ(*ReadWholeFile(dir + "/x"), "two");
    EXPECT_FALSE(ReadWholeFile(dir + "/nothing", &error));
    EXPECT_FALSE(ReadWholeFile(dir, &error)) << "a folder is not a file";
}
