// The profile and its save file: fresh installs, files of other writers, every kind of bad
// file (never a crash, a fresh or corrected profile, the old bytes kept), one write a frame.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/data/data_test_support.h"
#include "game/data/profile.h"
#include "game/data/security.h"

namespace
{
const std::string kFixtures = std::string(LR_TEST_FIXTURES) + "/save/";

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { Restart(); }
    /// As a new process: a new world and no singletons.
    void Restart()
    {
        world.reset();
        ResetAllSingletonsForTests();
        world = std::make_unique<engine::World>();
    }
    void Frame() { world->Step(1.f / 60); }
    std::string SaveFile() const { return dir.Path() + "/save.dat"; }
    /// The damaged copies kept beside the save ("save.dat.bad.<time>"), oldest first.
    std::vector<std::string> Copies() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind("save.dat.bad.", 0) == 0) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    /// The decrypted text of the save file.
    std::string Stored() const { return Security::Decrypt(ReadText(SaveFile()), "Tusk5820"); }
    void Store(const std::string& json) { WriteText(SaveFile(), Security::Encrypt(json, "Tusk5820")); }

    TempDataDir dir;
    std::unique_ptr<engine::World> world;
};

bool LooksLikeNow(const std::string& text)
{
    const auto t = LocalDateTime::Parse(text);
    const auto now = LocalDateTime::Now();
    return t && t->year == now.year && t->month == now.month && t->day == now.day;
}
} // namespace

TEST_F(ProfileTest, FreshInstallWritesANewFileOnTheNextFrame)
{
    Profile* p = Profile::Instance();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Level(), 1);
    EXPECT_EQ(p->CoinAmount(), 0);
    EXPECT_EQ(p->KeyAmount(), 0);
    EXPECT_EQ(p->PlayCount(), 0);
    EXPECT_TRUE(LooksLikeNow(p->Data()->firstTime)) << p->Data()->firstTime;
    EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "written by the frame, not at creation";
    Frame();
    ASSERT_TRUE(std::filesystem::exists(SaveFile()));
    EXPECT_EQ(Stored(),
              R"({"nCoins":0,"level":1,"playCount":0,"keyCount":0,"firstTime":")" + p->Data()->firstTime + "\"}");
    EXPECT_TRUE(Copies().empty());
    const std::string file = ReadText(SaveFile());
    EXPECT_EQ(file.find('\n'), std::string::npos) << "one line without a line end";
}

TEST_F(ProfileTest, ChangesInOneFrameCostOneWrite)
{
    Profile* p = Profile::Instance();
    Frame();
    const int writes = p->SaveCount();
    Frame();
    EXPECT_EQ(p->SaveCount(), writes) << "nothing changed";
    p->SetLevel(p->Level() + 1);
    p->SetPlayCount(p->PlayCount() + 1);
    p->SetCoinAmount(30);
    EXPECT_EQ(p->SaveCount(), writes) << "values change in memory first";
    Frame();
    EXPECT_EQ(p->SaveCount(), writes + 1);
    EXPECT_NE(Stored().find(R"("nCoins":30,"level":2,"playCount":1,"keyCount":0)"), std::string::npos) << Stored();
    p->SetVIP(true);
    Frame();
    EXPECT_EQ(p->SaveCount(), writes + 1) << "VIP is never saved";
}

TEST_F(ProfileTest, ValuesSurviveARestartAndVipDoesNot)
{
    Profile::Instance()->SetKeyAmount(4);
    Profile::Instance()->SetVIP(true);
    Frame();
    const std::string first = Profile::Instance()->Data()->firstTime;
    Restart();
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->KeyAmount(), 4);
    EXPECT_FALSE(p->VIP());
    EXPECT_EQ(p->Data()->firstTime, first);
    EXPECT_FALSE(p->IsModified());
}

TEST_F(ProfileTest, ReadsFilesOfAnIndependentWriter)
{
    std::filesystem::copy_file(kFixtures + "independent_save.dat", SaveFile());
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->CoinAmount(), 1234);
    EXPECT_EQ(p->Level(), 42);
    EXPECT_EQ(p->PlayCount(), 41);
    EXPECT_EQ(p->KeyAmount(), 3);
    EXPECT_EQ(p->FirstOpenTime(), (LocalDateTime{2026, 5, 9, 7, 35, 25}));
    EXPECT_FALSE(p->IsModified());
    EXPECT_TRUE(Copies().empty());

    Restart();
    std::filesystem::copy_file(kFixtures + "independent_us_culture.dat", SaveFile(),
                               std::filesystem::copy_options::overwrite_existing);
    p = Profile::Instance();
    EXPECT_EQ(p->Level(), 7) << "members are matched by name, not position";
    EXPECT_EQ(p->FirstOpenTime(), (LocalDateTime{2026, 5, 9, 19, 35, 25}));

    Restart();
    std::filesystem::copy_file(kFixtures + "independent_utf8.dat", SaveFile(),
                               std::filesystem::copy_options::overwrite_existing);
    p = Profile::Instance();
    EXPECT_EQ(p->Level(), 3);
    EXPECT_EQ(p->Data()->firstTime, "9 мая 2026 г. 7:35:25");
    EXPECT_TRUE(LooksLikeNow(p->FirstOpenTime().Format())) << "a text that does not parse reads as now";
    p->SetLevel(4);
    Frame();
    EXPECT_NE(Stored().find("\"firstTime\":\"9 мая 2026 г. 7:35:25\""), std::string::npos) << "kept byte for byte";
}

TEST_F(ProfileTest, IndependentReaderReadsOurFile)
{
    if (std::system("python3 -c 'import hmac, base64' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    Profile* p = Profile::Instance();
    p->SetLevel(12);
    p->SetCoinAmount(-3);
    Frame();
    const std::string out = dir.File("decrypted.txt");
    const std::string cmd =
        "python3 '" + kFixtures + "independent_save.py' decrypt '" + SaveFile() + "' > '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadText(out), Profile::ToJson(*p->Data()));
}

TEST_F(ProfileTest, BadFilesGiveTheRightProfileAndKeepTheOldBytes)
{
    const std::string good = Security::Encrypt(
        R"({"nCoins":1,"level":9,"playCount":8,"keyCount":2,"firstTime":"01/02/2025 03:04:05"})", "Tusk5820");
    std::string badPad = good;
    badPad[badPad.size() - 6] ^= 1;
    struct Case
    {
        const char* what;
        std::string file;
        int level, coins; // expected after load
        bool fresh;       // does not decode: moved aside, a new record with firstTime = now
    };
    const Case cases[] = {
        {"empty", "", 1, 0, true},
        {"not Base64", "%%% this is not a save file %%%", 1, 0, true},
        {"fewer than 64 bytes", Security::Base64Encode(reinterpret_cast<const uint8_t*>(good.data()), 40), 1, 0, true},
        {"wrong pass phrase", Security::Encrypt(R"({"level":9})", "Other999"), 1, 0, true},
        {"bad padding", badPad, 1, 0, true},
        {"cipher around non-JSON", Security::Encrypt("level=9; coins=1", "Tusk5820"), 1, 0, true},
        {"cipher around a JSON array", Security::Encrypt("[1,2,3]", "Tusk5820"), 1, 0, true},
        {"missing members", Security::Encrypt(R"({"level":9,"nCoins":1})", "Tusk5820"), 9, 1, false},
        {"extra members",
         Security::Encrypt(R"({"nCoins":1,"level":9,"playCount":8,"keyCount":2,"firstTime":"x","gems":5})", "Tusk5820"),
         9, 1, false},
        {"mistyped member",
         Security::Encrypt(R"({"nCoins":"lots","level":9,"playCount":8,"keyCount":2,"firstTime":7})", "Tusk5820"), 9, 0,
         false},
        {"level -5",
         Security::Encrypt(R"({"nCoins":1,"level":-5,"playCount":8,"keyCount":2,"firstTime":"x"})", "Tusk5820"), 1, 1,
         false},
        {"huge numbers",
         Security::Encrypt(
             R"({"nCoins":99999999999999999999,"level":4294967297,"playCount":-9999999999,"keyCount":1e300,"firstTime":"x"})",
             "Tusk5820"),
         2147483647, 2147483647, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        for (const std::string& copy : Copies()) std::filesystem::remove(copy);
        WriteText(SaveFile(), c.file);
        engine::LogCapture log;
        Profile* p = Profile::Instance();
        ASSERT_TRUE(p->HasData());
        EXPECT_FALSE(p->Temporary()) << "the file was read: it is replaced, not protected";
        EXPECT_EQ(p->Level(), c.level);
        EXPECT_EQ(p->CoinAmount(), c.coins);
        ASSERT_EQ(Copies().size(), 1u);
        EXPECT_EQ(ReadText(Copies()[0]), c.file) << "old bytes kept";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, SaveFile())) << "a line names the file";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, Copies()[0])) << "and where its bytes are";
        if (c.fresh) {
            EXPECT_EQ(p->PlayCount(), 0);
            EXPECT_TRUE(LooksLikeNow(p->Data()->firstTime));
            EXPECT_TRUE(p->IsModified()) << "replaced on the next frame";
            EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "moved aside";
        } else {
            EXPECT_EQ(ReadText(SaveFile()), c.file) << "a record that was taken stays until the next save";
        }
        Frame();
        if (c.fresh) {
            EXPECT_NO_THROW(Stored()) << "a valid file replaced the bad one";
        }
    }
}

TEST_F(ProfileTest, DamagedCopiesAreKeptByTimeTheLastFive)
{
    // Seven damaged saves in a row (a second incident never replaces the first one's copy).
    for (int i = 0; i < 7; ++i) {
        Restart();
        WriteText(SaveFile(), "damaged " + std::to_string(i));
        ASSERT_TRUE(Profile::Instance()->HasData());
    }
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadText(copies[static_cast<std::size_t>(i)]), "damaged " + std::to_string(i + 2));
    const std::string name = std::filesystem::path(copies[0]).filename().string();
    // save.dat.bad.20261226T014200
    ASSERT_GE(name.size(), std::string("save.dat.bad.20261226T014200").size());
    EXPECT_EQ(name[21], 'T') << name;
}

TEST_F(ProfileTest, ASaveThatCannotBeReadIsLeftAloneAndNeverWrittenOver)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<std::string(const std::string&)> contents; // what must survive the run
    };
    const Case cases[] = {
        {"a folder in its place (as a lost permission)",
         [](const std::string& f) {
             std::filesystem::create_directory(f);
             WriteText(f + "/progress", "the player's bytes");
         },
         [](const std::string& f) { return ReadText(f + "/progress"); }},
        {"an I/O error", [](const std::string& f) { std::filesystem::create_symlink("/proc/self/mem", f); },
         [](const std::string& f) { return std::filesystem::read_symlink(f).string(); }},
        {"far too large", [](const std::string& f) { WriteText(f, std::string(70 << 10, 'A')); },
         [](const std::string& f) { return std::to_string(ReadText(f).size()); }},
        {"an endless device", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); },
         [](const std::string& f) { return std::filesystem::read_symlink(f).string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(SaveFile());
        c.make(SaveFile());
        const std::string before = c.contents(SaveFile());
        Restart();
        engine::LogCapture log;
        Profile* p = Profile::Instance();
        ASSERT_TRUE(p->HasData()) << "the game plays on";
        EXPECT_TRUE(p->Temporary());
        EXPECT_EQ(p->Level(), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, SaveFile())) << "a clear error names the file";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "temporary profile"));
        p->SetLevel(5);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_FALSE(p->SaveLocal());
        EXPECT_EQ(c.contents(SaveFile()), before) << "never written over";
        EXPECT_TRUE(Copies().empty()) << "nothing moved or copied";
        EXPECT_EQ(p->Level(), 5) << "the run keeps its progress in memory";
    }
}

TEST_F(ProfileTest, LevelZeroStaysZeroWithoutFuss)
{
    Store(R"({"nCoins":0,"level":0,"playCount":0,"keyCount":0,"firstTime":"01/02/2025 03:04:05"})");
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Level(), 0);
    EXPECT_FALSE(p->IsModified());
    EXPECT_TRUE(Copies().empty());
}

TEST_F(ProfileTest, FailedReloadKeepsTheRecordInMemory)
{
    Profile* p = Profile::Instance();
    p->SetLevel(5);
    Frame();
    WriteText(SaveFile(), "garbage");
    p->Initialize();
    EXPECT_EQ(p->Level(), 5);
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(ReadText(Copies()[0]), "garbage");
}

TEST_F(ProfileTest, ASaveThatIsALinkIsWrittenThroughToItsTarget)
{
    const std::string real = dir.File("elsewhere.dat");
    Profile::Instance()->SetLevel(3);
    Frame();
    std::filesystem::rename(SaveFile(), real);
    std::filesystem::create_symlink("elsewhere.dat", SaveFile());
    Restart();
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Level(), 3);
    p->SetLevel(4);
    Frame();
    EXPECT_TRUE(std::filesystem::is_symlink(SaveFile())) << "the link is not replaced by a plain file";
    EXPECT_NE(Security::Decrypt(ReadText(real), "Tusk5820").find("\"level\":4"), std::string::npos);

    // A damaged target keeps its bytes in a copy; the link stays and the next save goes through it.
    WriteText(real, "damaged");
    Restart();
    EXPECT_EQ(Profile::Instance()->Level(), 1);
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(ReadText(Copies()[0]), "damaged");
    Frame();
    EXPECT_TRUE(std::filesystem::is_symlink(SaveFile()));
    EXPECT_NO_THROW(Security::Decrypt(ReadText(real), "Tusk5820"));
}

TEST_F(ProfileTest, TheSaveIsThePlayersAlone)
{
    ::umask(022);
    Profile::Instance()->SetLevel(2);
    Frame();
    struct stat st
    {};
    ASSERT_EQ(::stat(SaveFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProfileTest, UnwritableFolderKeepsValuesAndRetriesOnTheNextChange)
{
    Profile* p = Profile::Instance();
    Frame();
    WriteText(dir.File("blocker"), "a file where a folder should be");
    engine::AppPaths::SetDataDir(dir.File("blocker") + "/data");
    engine::LogCapture log;
    p->SetLevel(6);
    Frame();
    EXPECT_EQ(p->Level(), 6);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "progress stays in memory"));
    EXPECT_FALSE(p->IsModified()) << "no retry every frame";
    engine::AppPaths::SetDataDir(dir.Path());
    p->SetLevel(7);
    Frame();
    EXPECT_NE(Stored().find("\"level\":7"), std::string::npos);
}

TEST_F(ProfileTest, AFullDiskMidSaveLeavesTheOldFile)
{
    Profile* p = Profile::Instance();
    p->SetLevel(3);
    Frame();
    const std::string before = ReadText(SaveFile());
    // Files may not grow past 100 bytes: the write of the new file stops half way.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    p->SetLevel(4);
    const bool saved = p->SaveLocal();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadText(SaveFile()), before);
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "temporary left behind";
}
