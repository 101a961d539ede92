// The asset catalogue on the shipped content: models by name, none for names without one, and
// rider copies that each keep their own material.
#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/app/game_setup.h"
#include "game/content/asset_manager.h"
#include "game/race/environment_data.h"
#include "game/race/game_const.h"
#include "game/race/rider.h"
#include "game/util/singleton.h"

namespace
{
class Catalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGameComponents();
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        ResetAllSingletonsForTests();
        world = std::make_unique<engine::World>();
        assets = AssetManager::Instance();
        ASSERT_TRUE(assets);
    }
    std::unique_ptr<engine::World> world;
    AssetManager* assets = nullptr;
};
} // namespace

TEST_F(Catalogue, EveryNameOfTheListsHasItsModel)
{
    for (const std::string& pet : GameConst::petNameList) EXPECT_TRUE(assets->GetPet(pet)) << pet;
    for (const std::string& rider : GameConst::riderNameList) EXPECT_TRUE(assets->GetRider(rider)) << rider;
    for (const std::string& theme : GameConst::ThemeNameList) EXPECT_TRUE(assets->GetEnvironment(theme)) << theme;
    const engine::Prefab* forest = engine::Resources::LoadPrefab("Environments/ForestData");
    ASSERT_TRUE(forest);
    EXPECT_EQ(assets->GetEnvironment("Forest"), EnvironmentData::Find("Forest")) << "Environments/ForestData";
}

TEST_F(Catalogue, NamesWithoutAModelGiveNoneQuietly)
{
    engine::LogCapture log;
    EXPECT_FALSE(assets->GetPet("Random"));
    EXPECT_FALSE(assets->GetPet("Unicorn"));
    EXPECT_FALSE(assets->GetPet(""));
    EXPECT_FALSE(assets->GetRider("BadBoy"));
    EXPECT_FALSE(assets->GetEnvironment("Moon"));
    EXPECT_FALSE(assets->GetPet("../scenes/Gameplay")) << "names stay inside their folder";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Names are case-sensitive.
    EXPECT_FALSE(assets->GetPet("zebra"));
}

TEST_F(Catalogue, AModelOfTheWrongKindIsNotTaken)
{
    engine::LogCapture log;
    EXPECT_FALSE(assets->GetRider("../Pets/Zebra"));
    EXPECT_FALSE(assets->GetPet("../Rider/Miner"));
}

TEST_F(Catalogue, EachRiderCopyHasItsOwnMaterial)
{
    const engine::Prefab* model = assets->GetRider("Flash");
    ASSERT_TRUE(model);
    Rider* a = engine::Instantiate(*model).GetComponent<Rider>();
    Rider* b = engine::Instantiate(*model).GetComponent<Rider>();
    ASSERT_TRUE(a && b);
    a->Init();
    b->Init();
    a->Refresh(true);
    b->Refresh(false);
    const engine::Color red = GameConst::BotSkinColorList[0];
    a->ChangeSkinColor(red);
    EXPECT_NEAR(a->Color().r, red.r, 1e-6);
    EXPECT_NEAR(a->Color().g, red.g, 1e-6);
    EXPECT_NEAR(b->Color().r, 0xB7 / 255.f, 1e-6) << "the player's rider stays grey";
    EXPECT_NEAR(b->Color().g, 0xB7 / 255.f, 1e-6);
}
