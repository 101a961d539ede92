// The data folder of a run: one owner at a time (real processes), private modes, tools that
// read create nothing, and `profile` writes only as the owner.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/data_folder_lock.h"
#include "game/app/leapriders_cli.h"
#include "game/data/profile.h"
#include "game/data/security.h"
#include "game/util/singleton.h"
#include "support/cli_support.h"
#include "support/game_process.h"

namespace fs = std::filesystem;

namespace
{
// Gives every test its own new root folder. The data folder inside it is named but not made, so a
// test can see whether the program creates it.
class DataFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs inside the test process share its singletons, so state left by an earlier test is
        // cleared before a new one starts.
        ResetAllSingletonsForTests();
        std::string tmpl = (fs::temp_directory_path() / "lr_folder_XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        root = tmpl;
        data = root + "/data";
    }
    void TearDown() override { fs::remove_all(root); }

    // A missing file reads as empty text, which the wait for the lock file below relies on, as
    // that file may not exist yet.
    static std::string Read(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static unsigned Mode(const std::string& p)
    {
        struct stat st
        {};
        // Keeps the nine permission bits and drops the file type. A file that cannot be examined
        // gives 0, which matches none of the modes expected below.
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    /// The level stored in the folder's save file.
    std::string StoredRecord() const { return Security::Decrypt(Read(data + "/save.dat"), "Tusk5820"); }

    std::string root, data;
};
} // namespace

TEST_F(DataFolder, ASecondInstanceOnTheFolderNamesTheOwnerAndExitsNonZero)
{
    // The first instance races in real time for a while and holds the folder.
    GameProcess first({"--headless", "--realtime", "--autoplay", "--races", "1000", "--data-dir", data},
                      root + "/first.log");
    const std::string lockFile = data + "/" + engine::DataFolderLock::FileName;
    // Waits at most 400 x 25 ms = 10 s for the first process to own the folder; without this the
    // second one could get there first. Comparing with the line end included means a number that
    // is half written, such as 12 of 123, is not taken for the whole.
    for (int i = 0; i < 400 && Read(lockFile) != std::to_string(first.Pid()) + "\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(Read(lockFile), std::to_string(first.Pid()) + "\n") << first.Output();

    std::string out;
    EXPECT_NE(RunGameProcess({"--headless", "--frames", "1", "--data-dir", data}, root + "/second.log", out), 0);
    EXPECT_NE(out.find(data), std::string::npos) << out;
    EXPECT_NE(out.find("process " + std::to_string(first.Pid())), std::string::npos) << out;
    EXPECT_NE(out.find("leapriders"), std::string::npos) << "and what it is: " << out;

    // The tool reads while the game runs, but writes only as the owner.
    EXPECT_EQ(RunGameProcess({"profile", "--data-dir", data}, root + "/read.log", out), 0) << out;
    // The same verb succeeds without the set option and fails with it while the game is running,
    // so it is the write that needs ownership.
    EXPECT_NE(RunGameProcess({"profile", "--set", "level=9", "--data-dir", data}, root + "/set.log", out), 0);
    EXPECT_NE(out.find("process " + std::to_string(first.Pid())), std::string::npos) << out;

    // Killed, the owner leaves its lock file; the kernel has dropped the lock with the process.
    first.Kill();
    // Killing only sends the signal. Waiting makes sure the process is gone, and its lock with it,
    // before the third run tries the folder.
    first.Wait();
    EXPECT_EQ(RunGameProcess({"--headless", "--frames", "1", "--data-dir", data}, root + "/third.log", out), 0) << out;
}

TEST_F(DataFolder, InProcessASecondRunStopsBeforeAnythingRuns)
{
    fs::create_directories(data);
    // The test itself is the owner here, so the refusal can be checked without a second process.
    // The lock lasts as long as the held object does.
    auto held = engine::DataFolderLock::Acquire(data);
    ASSERT_TRUE(held.lock);
    engine::LogCapture log;
    std::string out;
    EXPECT_EQ(RunCliCapturing({"--headless", "--frames", "5", "--data-dir", data}, out), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the data folder " + data + " is in use by process"));
    EXPECT_FALSE(fs::exists(data + "/save.dat")) << "nothing of the game ran";
    // Giving up the lock is the one thing that changes between the two runs, so the success below
    // shows that the lock alone stopped the first.
    held.lock.reset();
    EXPECT_EQ(RunCliCapturing({"--headless", "--frames", "5", "--data-dir", data}, out), 0);
}

TEST_F(DataFolder, TheFolderAndItsFilesAreThePlayersAlone)
{
    // With this mask, files made in the ordinary way would get 0644 and folders 0755. The stricter
    // modes below can then come only from the program, whatever mask the tests were started with.
    const mode_t old = ::umask(022);
    std::string out;
    const int rc =
        RunCliCapturing({"--headless", "--autoplay", "--races", "1", "--seed", "3", "--data-dir", data}, out);
    ::umask(old);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(Mode(data), 0700u);
    // Not every run writes all of these, so the loop checks those that exist; the two checks after
    // it make sure that it had something to look at.
    for (const char* f : {"save.dat", "events.jsonl", "prefs.json", "leapriders.lock", "device_id"})
        if (fs::exists(data + "/" + f)) {
            EXPECT_EQ(Mode(data + "/" + f), 0600u) << f;
        }
    EXPECT_TRUE(fs::exists(data + "/save.dat"));
    EXPECT_TRUE(fs::exists(data + "/events.jsonl"));
}

TEST_F(DataFolder, StaleTemporariesOfAKilledRunAreRemovedAtStart)
{
    fs::create_directories(data);
    // The first two names carry two numbers after the .tmp part, while the third ends there. The
    // clean-up has to tell them apart by that pattern, or it would delete files the game did not
    // make.
    std::ofstream(data + "/save.dat.tmp.99999.0") << "half a save";
    std::ofstream(data + "/prefs.json.tmp.4242.17") << "{\"OPTION_S";
    std::ofstream(data + "/notes.tmp") << "not the game's";
    std::string out;
    ASSERT_EQ(RunCliCapturing({"--headless", "--frames", "1", "--data-dir", data}, out), 0);
    EXPECT_FALSE(fs::exists(data + "/save.dat.tmp.99999.0"));
    EXPECT_FALSE(fs::exists(data + "/prefs.json.tmp.4242.17"));
    EXPECT_TRUE(fs::exists(data + "/notes.tmp"));
}

TEST_F(DataFolder, ToolsThatOnlyReadCreateNothing)
{
    // The default data folder is pointed at a path that does not exist, so if a tool creates
    // anything there, the path itself appears.
    EnvOverride xdg("XDG_DATA_HOME", (root + "/xdg").c_str());
    std::string out;
    EXPECT_EQ(RunCliCapturing({"check-levels"}, out), 0) << out;
    EXPECT_EQ(RunCliCapturing({"profile"}, out), 0) << out;
    EXPECT_FALSE(fs::exists(root + "/xdg")) << "no data folder made";
    // An empty folder name is refused outright; falling back to the default would create the
    // folder checked on the next line.
    EXPECT_NE(RunCliCapturing({"--headless", "--frames", "1", "--data-dir", ""}, out), 0);
    EXPECT_FALSE(fs::exists(root + "/xdg"));
}

TEST_F(DataFolder, ProfileReadsWithoutTouchingAnything)
{
    fs::create_directories(data);
    struct Case
    {
        const char* what;
        std::string file;
        int exitCode;
    };
    // Text that cannot be decoded is an error, but a save that decodes with a negative level and
    // missing fields is still shown, with exit code 0.
    const Case cases[] = {
        {"damaged", "not a save at all", 1},
        {"inexact", Security::Encrypt(R"({"level":-3,"gems":1})", "Tusk5820"), 0},
        {"good", Security::Encrypt(R"({"nCoins":5,"level":4,"playCount":3,"keyCount":0,"firstTime":"x"})", "Tusk5820"),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the save of the one before, and the stream closes at the end of the
        // statement, so the tool finds the complete file.
        std::ofstream(data + "/save.dat", std::ios::trunc) << c.file;
        std::string out;
        EXPECT_EQ(RunCliCapturing({"profile", "--data-dir", data}, out), c.exitCode) << out;
        // The stored bytes are compared and not the decoded level, so a tool that repaired the
        // inexact save while reading it would be caught.
        EXPECT_EQ(Read(data + "/save.dat"), c.file) << "left exactly as it was";
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"save.dat"}) << "no copy, no lock file";
        if (c.exitCode == 0) {
            EXPECT_NE(out.find("\"level\":"), std::string::npos) << out;
        }
    }
    // With --set it writes, as the owner.
    std::string out;
    // The loop leaves the good save in place, with level 4 and 5 coins. Setting the level must
    // change 4 to 12 and carry the coins over, which shows that the record is edited and not made
    // anew.
    ASSERT_EQ(RunCliCapturing({"profile", "--set", "level=12", "--data-dir", data}, out), 0);
    EXPECT_NE(StoredRecord().find("\"level\":12"), std::string::npos);
    EXPECT_NE(StoredRecord().find("\"nCoins\":5"), std::string::npos);
}

TEST_F(DataFolder, ProfileSetLeavesAnUnreadableSaveAlone)
{
    // A folder under the save's name cannot be read as a file by any user, whereas a file with its
    // permissions removed would still open for an administrator.
    fs::create_directories(data + "/save.dat");
    std::ofstream(data + "/save.dat/progress") << "the player's";
    std::string out;
    EXPECT_NE(RunCliCapturing({"profile", "--data-dir", data}, out), 0);
    // Writing without having read would start from an empty record and put it in place of what is
    // there, so a failed read has to stop the change as well.
    EXPECT_NE(RunCliCapturing({"profile", "--set", "level=3", "--data-dir", data}, out), 0);
    EXPECT_EQ(Read(data + "/save.dat/progress"), "the player's");
}
