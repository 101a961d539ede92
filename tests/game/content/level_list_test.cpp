// The level file: the record mapper (defaults, faults with their JSON pointers), the level
// rotation, and a missing, empty or damaged file falling back to the built-in level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/content/asset_manager.h"
#include "game/content/level_list.h"
#include "game/data/data_test_support.h"
#include "game/data/profile.h"
#include "game/util/singleton.h"

namespace
{
// Covers the way from level file text to the record of the current level. LevelFile::Parse turns
// text into a list and a set of problems; AssetManager then picks a record by the profile's level,
// or the built-in one when there is no usable list. The LevelFile tests work on text alone, while
// the LevelRotation fixture adds a data folder, a world and a profile. The level list, assets root
// and resource cache are shared by the whole process, so the helpers here reset them around the
// tests.
bool HasProblem(const LevelFileRead& r, const std::string& part)
{
    for (const std::string& p : r.problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

/// A content folder of the test's own, holding only what the test writes.
class ContentDir
{
public:
    // Takes over the assets root for as long as the object lives. The old root is saved before the
    // body replaces it, so nested objects must end in the reverse order of their making.
    ContentDir() : old_(engine::AppPaths::AssetsRoot())
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_content_XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
        engine::AppPaths::SetAssetsRoot(path_);
        engine::Resources::ClearCache();
    }
    ~ContentDir()
    {
        // The root goes back before the folder is deleted, so it never names a removed folder. The
        // error_code form of remove_all reports a failed delete without throwing out of the
        // destructor.
        engine::AppPaths::SetAssetsRoot(old_);
        engine::Resources::ClearCache();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    void Write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before the cache is cleared.
        std::ofstream(path_ + "/" + name, std::ios::binary) << text;
        engine::Resources::ClearCache();
    }

private:
    std::string old_, path_;
};

class LevelRotation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        // The list is kept in static state apart from the world, so it is dropped explicitly;
        // otherwise a list set by one test would answer the next.
        AssetManager::ForgetLevelList();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override
    {
        // The world ends here, while the data folder, a member, still exists.
        world.reset();
        AssetManager::ForgetLevelList();
    }
    void SetLevel(int level) { Profile::Instance()->SetLevel(level); }
    // Constructed before SetUp runs and declared ahead of world, so it is there through the
    // singleton reset and outlives the world.
    TempDataDir data;
    std::unique_ptr<engine::World> world;
};
} // namespace

TEST(LevelFile, MembersByNameAndDefaultsForTheMissingOnes)
{
    // The "// note" member must raise no problem, unlike the unknown fields in the next test.
    const LevelFileRead r = LevelFile::Parse(R"({
        "// note": "two levels",
        "levelList": [
          {"levelName": "a", "environmentName": "Forest", "obstacleList": ["Hole", "Gates"],
           "botList": [{"rider": "Miner", "pet": "Ox", "position": -0.05, "iqLevel": 3}], "powerList": [1]},
          {"environmentName": "WildWestTown", "botList": [{"pet": "Zebra"}]}
        ]})");
    ASSERT_TRUE(r.list);
    EXPECT_TRUE(r.problems.empty());
    ASSERT_EQ(r.list->levelList.size(), 2u);
    const LevelData& a = r.list->levelList[0];
    EXPECT_EQ(a.levelName, "a");
    EXPECT_EQ(a.environmentName, "Forest");
    EXPECT_EQ(a.obstacleList, (std::vector<std::string>{"Hole", "Gates"}));
    ASSERT_EQ(a.botList.size(), 1u);
    EXPECT_EQ(a.botList[0].rider, "Miner");
    EXPECT_EQ(a.botList[0].pet, "Ox");
    EXPECT_FLOAT_EQ(a.botList[0].position, -0.05f);
    EXPECT_EQ(a.botList[0].iqLevel, 3);
    EXPECT_EQ(a.powerList, std::vector<int>{1});
    const LevelData& b = r.list->levelList[1];
    EXPECT_EQ(b.obstacleList, (std::vector<std::string>{"WallMedium", "WallHeight"})) << "a new record's obstacles";
    EXPECT_TRUE(b.powerList.empty());
    // A bot list that is given replaces the default four; it is not filled up to them. Only the
    // members left out of the one bot take defaults.
    ASSERT_EQ(b.botList.size(), 1u);
    EXPECT_EQ(b.botList[0].rider, "Random");
    EXPECT_EQ(b.botList[0].iqLevel, 0);
    // A level without a bot list gets the four bots of a new record.
    const LevelFileRead c = LevelFile::Parse(R"({"levelList": [{}]})");
    ASSERT_TRUE(c.list);
    ASSERT_EQ(c.list->levelList[0].botList.size(), 4u);
    EXPECT_EQ(c.list->levelList[0].botList[0].rider, "BadBoy");
    EXPECT_FLOAT_EQ(c.list->levelList[0].botList[3].position, 0.1f);
    EXPECT_EQ(c.list->levelList[0].environmentName, "Beach");
}

TEST(LevelFile, FaultsNameTheirPlaceAndKeepTheDefault)
{
    // One record carries all the faults, so the parser has to go on after each of them and still
    // return a list.
    const LevelFileRead r = LevelFile::Parse(R"({"levelList": [
        {"environmentName": 3, "obstacleList": ["Hole", 7, "Gates"], "powerList": [0.5],
         "botList": [{"iqLevel": "high", "speed": 3}], "obstacles": []}]})");
    ASSERT_TRUE(r.list);
    const LevelData& l = r.list->levelList[0];
    EXPECT_EQ(l.environmentName, "Beach");
    EXPECT_TRUE(HasProblem(r, "/levelList/0/environmentName: expected string, found number"));
    EXPECT_EQ(l.obstacleList, (std::vector<std::string>{"Hole", "Gates"})) << "the bad element is left out";
    // The index counts in the file's array, not in the result, where "Gates" has moved up to 1.
    EXPECT_TRUE(HasProblem(r, "/levelList/0/obstacleList/1"));
    EXPECT_TRUE(l.powerList.empty());
    // 0.5 is left out, not rounded to box 0.
    EXPECT_TRUE(HasProblem(r, "/levelList/0/powerList/0: expected integer, found 0.5"));
    EXPECT_EQ(l.botList.at(0).iqLevel, 0);
    EXPECT_TRUE(HasProblem(r, "/levelList/0/botList/0/iqLevel"));
    EXPECT_TRUE(HasProblem(r, "/levelList/0/botList/0/speed: unknown field 'speed' of BotData"));
    EXPECT_TRUE(HasProblem(r, "/levelList/0/obstacles: unknown field 'obstacles' of LevelData"));
}

TEST(LevelFile, TextThatIsNoLevelFileGivesNoList)
{
    // The first and third texts are not valid JSON; the second and fourth are, but hold no object.
    for (const char* text : {"{\"levelList\": [", "[1, 2]", "", "\"LevelList\""}) {
        SCOPED_TRACE(text);
        const LevelFileRead r = LevelFile::Parse(text);
        EXPECT_FALSE(r.list);
        EXPECT_FALSE(r.problems.empty());
    }
}

TEST(LevelFile, WrittenLevelsReadBackTheSame)
{
    LevelList list;
    LevelData l;
    l.levelName = "x";
    l.environmentName = "Forest";
    l.obstacleList = {"Spinner"};
    l.powerList = {0};
    // In member order: rider, pet, position, iqLevel. 0.25 is exact in binary, so writing it as
    // text costs no precision.
    l.botList = {BotData{"Flash", "Hog", 0.25f, 4}};
    list.levelList = {l, LevelData{}};
    const LevelFileRead r = LevelFile::Parse(LevelFile::ToJson(list));
    ASSERT_TRUE(r.list);
    // Also shows that ToJson writes no member name that the parser would report as unknown.
    EXPECT_TRUE(r.problems.empty());
    ASSERT_EQ(r.list->levelList.size(), 2u);
    const LevelData& back = r.list->levelList[0];
    EXPECT_EQ(back.levelName, "x");
    EXPECT_EQ(back.obstacleList, l.obstacleList);
    EXPECT_EQ(back.botList[0].pet, "Hog");
    EXPECT_FLOAT_EQ(back.botList[0].position, 0.25f);
    EXPECT_EQ(r.list->levelList[1].botList.size(), 4u);
}

TEST(LevelRotationRule, LevelsCycleThroughTheFile)
{
    // The index is (level - 1) % 5, so level 5 gives 4 and level 6 starts again at 0.
    const std::size_t five[] = {0, 1, 2, 3, 4, 0, 1};
    for (int level = 1; level <= 7; ++level) EXPECT_EQ(AssetManager::LevelIndex(level, 5), five[level - 1]) << level;
    for (int level : {1, 2, 50, 1000}) EXPECT_EQ(AssetManager::LevelIndex(level, 1), 0u);
    // Levels below 1 are held at the first record. A plain remainder would not do: for level -1,
    // -2 % 5 is -2 in C++, which becomes a huge index as a size_t.
    for (int level : {0, -1, -4, -5, -12}) EXPECT_EQ(AssetManager::LevelIndex(level, 5), 0u) << level;
    EXPECT_EQ(AssetManager::LevelIndex(49, 49), 48u);
    EXPECT_EQ(AssetManager::LevelIndex(50, 49), 0u);
}

TEST_F(LevelRotation, TheCurrentLevelsRecordFollowsTheProfile)
{
    std::vector<LevelData> levels(5);
    // Each record is named after its index, so the name read back tells which one was picked.
    for (int i = 0; i < 5; ++i) levels[static_cast<std::size_t>(i)].levelName = std::to_string(i);
    AssetManager::SetLevelList(levels);
    // These levels reach records 0, 4, 0 and 1, so both the last record and the wrap are covered.
    for (int level : {1, 5, 6, 12}) {
        SetLevel(level);
        EXPECT_EQ(AssetManager::LevelData().levelName, std::to_string((level - 1) % 5));
    }
}

TEST_F(LevelRotation, NoLevelFileMeansTheBuiltInLevelAndAnotherTryNextTime)
{
    // The folder starts empty, so there is no LevelList.json to find until the Write below.
    ContentDir content;
    engine::LogCapture log;
    SetLevel(3);
    EXPECT_EQ(AssetManager::LevelData().levelName, "built-in");
    EXPECT_EQ(AssetManager::LevelData().obstacleList.size(), 2u) << "a playable level";
    EXPECT_TRUE(AssetManager::LevelList().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LevelList"));
    content.Write("LevelList.json", R"({"levelList": [{"levelName": "only"}]})");
    // Nothing calls ForgetLevelList in between, so the failed read must not have been remembered
    // as an empty list. Level 3 of a one-level file is record 0.
    EXPECT_EQ(AssetManager::LevelData().levelName, "only") << "the file is looked for again";
}

TEST_F(LevelRotation, AnEmptyOrDamagedLevelFileFallsBackToTheBuiltInLevel)
{
    // The first text is valid but holds no levels, the second is cut short; both have to end at
    // the built-in level.
    for (const char* text : {R"({"levelList": []})", R"({"levelList": [{"levelName": )"}) {
        SCOPED_TRACE(text);
        // Without this, the second round could be answered from what the first one left behind.
        AssetManager::ForgetLevelList();
        ContentDir content;
        content.Write("LevelList.json", text);
        engine::LogCapture log;
        EXPECT_EQ(AssetManager::LevelData().levelName, "built-in");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LevelList.json")) << "the file is named";
    }
}

TEST_F(LevelRotation, TheShippedFileHasFortyNineLevelsOfGrowingLength)
{
    engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    const std::vector<LevelData>& levels = AssetManager::LevelList();
    ASSERT_EQ(levels.size(), 49u);
    EXPECT_LE(levels[0].obstacleList.size(), 4u);
    EXPECT_EQ(levels[1].powerList.size(), 1u) << "level 2 asks for the box";
    EXPECT_GE(levels[48].obstacleList.size(), 12u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        // About 4 s an obstacle at running speed: 12 end a race near 50 s, with room for falls
        // inside the minute a race may last.
        EXPECT_LE(levels[i].obstacleList.size(), 12u);
        EXPECT_LE(levels[i].powerList.size(), 1u) << "a box helps; more of them would set the difficulty";
    }
    EXPECT_EQ(levels[0].botList.size(), 2u);
    EXPECT_EQ(levels[48].botList.size(), 8u);
    // Index 6 is level 7. These three lines fix its length and two of its obstacles, so an edit to
    // that level may need one here.
    EXPECT_EQ(levels[6].obstacleList.size(), 12u);
    EXPECT_EQ(levels[6].obstacleList[3], "Hole");
    EXPECT_EQ(levels[6].obstacleList[5], "WallMedium");
}

TEST(LevelFile, APositionBeyondAFloatIsAProblemAndReadsBackTheSame)
{
    // 1e39 became an infinite start position, and the file the tools wrote back held null there.
    for (const char* position : {"1e39", "-1e300"}) {
        SCOPED_TRACE(position);
        // A float ends near 3.4e38 while a double holds both numbers, so the text parses and the
        // range has to be checked before narrowing.
        const LevelFileRead r = LevelFile::Parse(std::string(R"({"levelList": [{"botList": [{"position": )") +
                                                 position + R"(, "pet": "Hog"}]}]})");
        ASSERT_TRUE(r.list);
        const BotData& bot = r.list->levelList.at(0).botList.at(0);
        EXPECT_EQ(bot.position, 0.f) << "the default kept";
        EXPECT_EQ(bot.pet, "Hog");
        EXPECT_TRUE(HasProblem(r, "/levelList/0/botList/0/position: number"));
        // An infinite position would have no JSON number to be written as, so the round trip shows
        // that the stored value is finite.
        const LevelFileRead again = LevelFile::Parse(LevelFile::ToJson(*r.list));
        ASSERT_TRUE(again.list);
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(again.problems.empty()) << again.problems.front();
    }
}
