#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "game/data/data_test_support.h"
#include "game/data/preference.h"
#include "game/data/statistics.h"

namespace
{
class PreferenceTest : public ::testing::Test
{
protected:
    void SetUp() override { Restart(); }
    void Restart()
    {
        world.reset();
        ResetAllSingletonsForTests();
        world = std::make_unique<engine::World>();
    }
    TempDataDir dir;
    std::unique_ptr<engine::World> world;
};
} // namespace

TEST_F(PreferenceTest, FreshInstallDefaults)
{
    EXPECT_TRUE(Preference::Instance()->SfxOn());
    EXPECT_FALSE(Preference::Instance()->MusicOn());
    EXPECT_TRUE(Preference::Instance()->VibrationOn());
    EXPECT_FALSE(Statistics::Instance()->RatingRequestShown());
}

TEST_F(PreferenceTest, SetsAreStoredAtOnceAndReadBackNextRun)
{
    Preference::Instance()->SetSfxOn(false);
    Preference::Instance()->SetMusicOn(true);
    Preference::Instance()->SetVibrationOn(false);
    Statistics::Instance()->SetRatingRequestShown(true);
    EXPECT_EQ(engine::PreferenceStore::Default().GetInt("OPTION_SFX", -1), 0);
    EXPECT_EQ(engine::PreferenceStore::Default().GetInt("RatingRequestShown", -1), 1);
    // Stored in the file without an explicit flush: a new store of the same file sees it.
    engine::PreferenceStore reread(dir.File("prefs.json"));
    EXPECT_EQ(reread.GetInt("OPTION_MUSIC", -1), 1);
    EXPECT_EQ(reread.GetInt("OPTION_VIBRATION", -1), 0);
    Restart();
    EXPECT_FALSE(Preference::Instance()->SfxOn());
    EXPECT_TRUE(Preference::Instance()->MusicOn());
    EXPECT_FALSE(Preference::Instance()->VibrationOn());
    EXPECT_TRUE(Statistics::Instance()->RatingRequestShown());
}

TEST_F(PreferenceTest, AnyValueAboveZeroIsOn)
{
    engine::PreferenceStore::Default().SetInt("OPTION_MUSIC", 5);
    engine::PreferenceStore::Default().SetInt("OPTION_SFX", -1);
    Restart();
    EXPECT_TRUE(Preference::Instance()->MusicOn());
    EXPECT_FALSE(Preference::Instance()->SfxOn());
}
