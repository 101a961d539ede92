// The pet equipped in the shop carries the player in the next race, to the finish, and no bot
// rides it; without one, the race's own first pet does.
#include "game/content/economy.h"
#include "game/data/pet_collection.h"
#include "game/race/game_const.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
class EquippedPetRace : public RaceTest
{
protected:
    /// Pet model names of the runners: the bots', then the player's (last).
    static std::vector<std::string> PetsOf(const Gameplay& gp)
    {
        std::vector<std::string> out;
        for (const auto& ref : gp.Characters())
            if (const Character* c = ref.Get()) out.push_back(c->gameObject().Name());
        return out;
    }
};

TEST_F(EquippedPetRace, TheEquippedPetRacesToTheFinishAndNoBotRidesIt)
{
    PetCollection::AddOwned("Zebra");
    PetCollection::SetEquipped("Zebra");
    // Every bot asks for the zebra: each gets another pet instead.
    BotData bot;
    bot.pet = "Zebra";
    bot.rider = "Cowboy";
    AssetManager::SetLevelList({WallLevel(4, {bot, bot, bot})});
    HeadlessRaceOptions o;
    o.level = 1;
    o.seed = 3;
    o.skill = 1;
    HeadlessRace& r = NewRace(o);
    ASSERT_TRUE(r.SetUp());
    Gameplay* gp = Gameplay::Instance();
    ASSERT_TRUE(gp && gp->Player());
    EXPECT_EQ(gp->Player()->gameObject().Name(), "Zebra");
    EXPECT_EQ(gp->petPlayerName, "Zebra");
    const std::vector<std::string> pets = PetsOf(*gp);
    ASSERT_FALSE(pets.empty());
    EXPECT_EQ(pets.back(), "Zebra");
    ASSERT_EQ(pets.size(), 4u);
    EXPECT_EQ(std::count(pets.begin(), pets.end(), "Zebra"), 1) << "no bot shares the player's pet";
    const HeadlessRaceResult result = r.Run();
    EXPECT_TRUE(result.finished);
    EXPECT_GE(result.place, 1);
}

TEST_F(EquippedPetRace, WithoutAnEquippedPetOrWithOneNotOwnedTheFirstPetRaces)
{
    for (const char* equipped : {"", "Elephant"}) {
        PetCollection::SetEquipped(equipped); // Elephant is not owned
        Gameplay& gp = SetUpRace(4);
        ASSERT_TRUE(gp.Player()) << equipped;
        EXPECT_EQ(gp.Player()->gameObject().Name(), GameConst::PlayerPetName) << equipped;
    }
}
} // namespace
