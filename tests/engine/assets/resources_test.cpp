#include <gtest/gtest.h>

#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace
{
class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override { UseFixtureAssets(); }
};
} // namespace

TEST_F(ResourcesTest, TextByNameThenJsonThenTxt)
{
    EXPECT_EQ(Resources::LoadText("LevelList"), "{\"levels\": [{\"obstacles\": 3}]}\n");
    EXPECT_EQ(Resources::LoadText("LevelList.json"), Resources::LoadText("LevelList"));
    EXPECT_EQ(Resources::LoadText("Notes"), "plain text\nsecond line\n");
    EXPECT_TRUE(Resources::Exists("LevelList"));
    EXPECT_TRUE(Resources::Exists("Notes"));
    EXPECT_TRUE(Resources::Exists("Obstacles/Wall"));
    EXPECT_FALSE(Resources::Exists("Obstacles"));
    EXPECT_FALSE(Resources::Exists("Nothing"));
}

TEST_F(ResourcesTest, MissingFilesAreLoggedWithThePathAndGiveEmptyResults)
{
    LogCapture log;
    EXPECT_EQ(Resources::LoadText("Nothing/Here"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(LR_TEST_FIXTURES) + "/assets/Nothing/Here"));
    log.Clear();
    EXPECT_TRUE(Resources::LoadJson("Nothing/Here").is_null());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nothing/Here"));
}

TEST_F(ResourcesTest, JsonIsParsedWithCommentsAndDamageIsReported)
{
    const nlohmann::json& doc = Resources::LoadJson("LevelList");
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["levels"][0]["obstacles"], 3);
    EXPECT_EQ(&Resources::LoadJson("LevelList"), &doc) << "cached";
    LogCapture log;
    EXPECT_TRUE(Resources::LoadJson("Damaged").is_null());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Damaged.json: damaged JSON"));
}

TEST_F(ResourcesTest, NamesOutsideTheContentFolderAreRefused)
{
    for (const char* name : {"../assets/LevelList", "/etc/passwd", "Obstacles/../../x", "a\\b", ""}) {
        LogCapture log;
        EXPECT_EQ(Resources::LoadText(name), "") << name;
        EXPECT_EQ(Resources::LoadPrefab(name), nullptr) << name;
        EXPECT_FALSE(Resources::Exists(name)) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "refused")) << name;
    }
    EXPECT_EQ(Resources::LoadScene("../LevelList"), nullptr);
}

TEST_F(ResourcesTest, CacheFollowsTheContentRoot)
{
    EXPECT_FALSE(Resources::LoadText("LevelList").empty());
    AppPaths::SetAssetsRoot(LR_TEST_FIXTURES "/assets/Obstacles");
    LogCapture log;
    EXPECT_EQ(Resources::LoadText("LevelList"), "") << "another root, another file";
    EXPECT_NE(Resources::LoadPrefab("Wall"), nullptr);
}
