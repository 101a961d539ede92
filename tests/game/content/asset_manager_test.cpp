// The asset catalogue on the shipped content: models by name, none for names without one, and
// rider copies that each keep their own material.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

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
// Checks which prefabs the asset catalogue hands out by pet, rider and theme name, and which it
// refuses. The fixture's tests read the shipped content, while the last test stands outside the
// fixture and points the assets root at a temporary folder of altered zebras. The lookups rest on
// process-wide state (registered components, assets root, singletons), so both setups arrange that
// state before they ask for AssetManager::Instance().
class Catalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGameComponents();
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        // The reset comes before the Instance() call below, so the pointer kept in assets is not
        // one left over from an earlier test.
        ResetAllSingletonsForTests();
        world = std::make_unique<engine::World>();
        assets = AssetManager::Instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
        // assets without a null check.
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
    // The capture was opened before the first lookup, so this zero covers each refusal above it.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Names are case-sensitive.
    EXPECT_FALSE(assets->GetPet("zebra"));
}

TEST_F(Catalogue, AModelOfTheWrongKindIsNotTaken)
{
    engine::LogCapture log;
    // Both names climb from one model folder into the other, so a lookup that asked only whether
    // the file exists would accept them.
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
    // 0xB7 is 183, and 183 / 255 is about 0.718 in both channels checked.
    EXPECT_NEAR(b->Color().r, 0xB7 / 255.f, 1e-6) << "the player's rider stays grey";
    EXPECT_NEAR(b->Color().g, 0xB7 / 255.f, 1e-6);
}

TEST(CatalogueOfDamagedPets, APetThatCouldNotRunIsNotTakenAndTheFileIsNamed)
{
    // Copies of the shipped zebra, each without what running takes.
    RegisterGameComponents();
    std::string tmpl = (std::filesystem::temp_directory_path() / "lr_pets_XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the buffer itself, so dir may be copied from tmpl only
    // after this call.
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    const std::string dir = tmpl;
    std::filesystem::create_directory(dir + "/Pets");
    nlohmann::json zebra;
    std::ifstream(std::string(LR_SOURCE_ASSETS) + "/Pets/Zebra.json") >> zebra;
    auto write = [&](const std::string& name, auto change) {
        // Each variant starts from a new copy, so what one change removes is still there for the
        // next.
        nlohmann::json j = zebra;
        change(j["components"]);
        std::ofstream(dir + "/Pets/" + name + ".json") << j.dump();
    };
    auto drop = [](const char* type) {
        return [type](nlohmann::json& list) {
            // erase returns the element after the removed one, so the loop steps forward only when
            // it keeps an element.
            for (auto it = list.begin(); it != list.end();) it = (*it)["type"] == type ? list.erase(it) : it + 1;
        };
    };
    // The control: it shows that the refusals below come from the change made and not from the
    // temporary folder.
    write("Intact", [](nlohmann::json&) {});
    write("NoBody", drop("Rigidbody"));
    write("NoCollider", drop("BoxCollider"));
    // The collider stays but is no longer solid, so this covers more than the presence of a
    // BoxCollider.
    write("TriggerOnly", [](nlohmann::json& list) {
        for (auto& c : list)
            if (c["type"] == "BoxCollider") c["isTrigger"] = true;
    });
    const std::string old = engine::AppPaths::AssetsRoot();
    engine::AppPaths::SetAssetsRoot(dir);
    engine::Resources::ClearCache();
    ResetAllSingletonsForTests();
    {
        // The world lives in an inner scope so that it is gone before the root is put back and the
        // folder deleted.
        engine::World world;
        AssetManager* assets = AssetManager::Instance();
        ASSERT_TRUE(assets);
        EXPECT_TRUE(assets->GetPet("Intact"));
        for (const char* name : {"NoBody", "NoCollider", "TriggerOnly"}) {
            SCOPED_TRACE(name);
            // A capture for each name, so one pet's error cannot satisfy another pet's check.
            engine::LogCapture log;
            EXPECT_FALSE(assets->GetPet(name));
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("'Pets/") + name + "'"));
        }
    }
    engine::AppPaths::SetAssetsRoot(old);
    engine::Resources::ClearCache();
    std::filesystem::remove_all(dir);
}
