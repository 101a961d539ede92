// The data folder's files: durable atomic writes (a process killed at any moment leaves the old
// or the new file), private modes, links written through, damaged copies, stale temporaries,
// and one owner per folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "engine/prefs/data_file.h"
#include "engine/prefs/data_folder_lock.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{
class DataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "lr_datafile_XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    int Temporaries() const
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().filename().string().find(".tmp.") != std::string::npos;
        return n;
    }
    std::string dir;
};
} // namespace

TEST_F(DataFileTest, WrittenFilesAreThePlayersAlone)
{
    const mode_t old = ::umask(0);
    const bool ok = WriteFileAtomically(dir + "/x", "data");
    ::umask(old);
    ASSERT_TRUE(ok);
    struct stat st
    {};
    ASSERT_EQ(::stat((dir + "/x").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DataFileTest, ALinkIsWrittenThroughAndStaysALink)
{
    fs::create_directory(dir + "/real");
    struct Case
    {
        const char* what;
        std::string target; // as written in the link
        std::string file;   // where the bytes must land
    };
    const Case cases[] = {
        {"relative", "real/a", dir + "/real/a"},
        {"absolute", dir + "/real/b", dir + "/real/b"},
        {"dangling: the target is made", "real/new", dir + "/real/new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir + "/link");
        if (c.file != dir + "/real/new") std::ofstream(c.file) << "old";
        fs::create_symlink(c.target, dir + "/link");
        ASSERT_TRUE(WriteFileAtomically(dir + "/link", "new"));
        EXPECT_TRUE(fs::is_symlink(dir + "/link"));
        EXPECT_EQ(Read(c.file), "new");
    }
    // A chain of links ends at the file; a loop does not hang.
    fs::create_symlink("link", dir + "/link2");
    ASSERT_TRUE(WriteFileAtomically(dir + "/link2", "chain"));
    EXPECT_EQ(Read(dir + "/real/new"), "chain");
    fs::create_symlink("loop", dir + "/loop");
    EXPECT_FALSE(WriteFileAtomically(dir + "/loop", "x"));
}

TEST_F(DataFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    ASSERT_TRUE(WriteFileAtomically(dir + "/x", "old"));
    fs::create_directory(dir + "/d");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir + "/d", "new", &error)) << "a folder cannot be replaced by a file";
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir + "/d"));
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(DataFileTest, AKilledWriterLeavesTheOldOrTheNewFileNeverAMix)
{
    // Files large enough that a kill often lands inside a write.
    const std::string a(256 << 10, 'a'), b(300 << 10, 'b');
    const std::string file = dir + "/save.dat";
    ASSERT_TRUE(WriteFileAtomically(file, a));
    std::mt19937 rng(7);
    for (int trial = 0; trial < 30; ++trial) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) WriteFileAtomically(file, i % 2 ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = Read(file);
        ASSERT_TRUE(now == a || now == b) << "trial " << trial << ": " << now.size() << " bytes";
    }
    // What the killed writers left is removed at the next start, and nothing else is.
    std::ofstream(dir + "/prefs.json") << "{}";
    std::ofstream(dir + "/notes.tmp.txt") << "not ours";
    const int left = Temporaries() - 1;
    EXPECT_EQ(RemoveStaleTemporaries(dir), left);
    EXPECT_EQ(Temporaries(), 1) << "only notes.tmp.txt";
    EXPECT_TRUE(fs::exists(dir + "/prefs.json"));
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(DataFileTest, DamagedCopiesKeepTheirBytesAndTheLastFive)
{
    const std::string file = dir + "/prefs.json";
    for (int i = 0; i < 12; ++i) {
        std::ofstream(file) << "bad " << i;
        const auto copy = MoveAside(file, "bad " + std::to_string(i));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(fs::exists(file)) << "moved, not copied";
        EXPECT_EQ(Read(*copy), "bad " + std::to_string(i));
    }
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir)) kept.push_back(Read(e.path().string()));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"bad 10", "bad 11", "bad 7", "bad 8", "bad 9"}));

    // A copy of a file that stays.
    std::ofstream(file) << "kept";
    const auto copy = CopyAside(file, "kept");
    ASSERT_TRUE(copy);
    EXPECT_EQ(Read(file), "kept");
    EXPECT_EQ(Read(*copy), "kept");
}

TEST_F(DataFileTest, OneOwnerPerFolder)
{
    DataFolderLock::Result first = DataFolderLock::Acquire(dir);
    ASSERT_EQ(first.outcome, DataFolderLock::Outcome::Taken) << first.message;
    // A second lock in this process is refused as another process's would be (flock locks
    // belong to the open file, not the process).
    const DataFolderLock::Result second = DataFolderLock::Acquire(dir);
    EXPECT_EQ(second.outcome, DataFolderLock::Outcome::Held);
    EXPECT_FALSE(second.lock);
    EXPECT_NE(second.message.find(dir), std::string::npos) << second.message;
    EXPECT_NE(second.message.find("process " + std::to_string(::getpid())), std::string::npos) << second.message;
    first.lock.reset();
    EXPECT_EQ(DataFolderLock::Acquire(dir).outcome, DataFolderLock::Outcome::Taken) << "released with its owner";

    // A lock file left by a process killed while it held it is taken again.
    // The child says through a pipe once it holds the lock, so a slow machine cannot make the
    // parent look too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        auto r = DataFolderLock::Acquire(dir);
        const char held = r.outcome == DataFolderLock::Outcome::Taken ? 'y' : 'n';
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, 'y') << "the child could not take the free lock";
    EXPECT_EQ(DataFolderLock::Acquire(dir).outcome, DataFolderLock::Outcome::Held);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::exists(dir + "/" + DataFolderLock::FileName));
    EXPECT_EQ(DataFolderLock::Acquire(dir).outcome, DataFolderLock::Outcome::Taken);

    EXPECT_EQ(DataFolderLock::Acquire(dir + "/missing").outcome, DataFolderLock::Outcome::Failed);
}
