// Race set-up on the shipped race unit: the finish line, the bots' places, lanes, skills and
// skin colours, one pet per runner, the player's looks, the first standing, tutorial and hint.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdlib.h>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"
#include "game/race/platform.h"
#include "game/race/rider.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
// Builds headless races, mostly stops them at the home screen, and checks who stands where, on
// which pet and in which colours. A test that needs its own level hands it to AssetManager before
// SetUpRace. SetUpRace replaces the previous race, so runner pointers and the Gameplay reference
// hold for one race only. The second fixture works on a copy of the content: it changes the pet
// files, points the assets root there and clears the resource cache, which must happen before
// set-up loads the pets. Bots keep the order of the level's list and the player comes last.
class RaceSetUp : public RaceTest
{
protected:
    // The bots in the order of Characters(), so element i belongs to entry i of the level's list.
    // Empty references are skipped. The pointers go stale with the next SetUpRace.
    std::vector<Character*> Bots(Gameplay& gp)
    {
        std::vector<Character*> out;
        for (const auto& ref : gp.Characters())
            if (Character* c = ref.Get(); c && c->Enemy()) out.push_back(c);
        return out;
    }
};

// Takes the pet first, unlike BotData, which starts with the rider. Position 0 is level with the
// player's start and a negative one is behind it; iq is an index into GameConst::BotInfoList.
BotData Bot(const std::string& pet, float position, int iq = 0, const std::string& rider = "Random")
{
    return BotData{rider, pet, position, iq};
}

/// The race on a copy of the shipped content from which some pet files are gone.
class RaceSetUpWithLostPets : public RaceSetUp
{
protected:
    // Works on a full copy, so the source assets stay untouched for the other tests. An empty list
    // removes nothing and just gives a fresh copy to edit.
    void LosePets(std::initializer_list<const char*> pets)
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_pets_XXXXXX").string();
        // mkdtemp writes the real name over the X's in tmpl. dir_ is set only after it succeeds,
        // so TearDown has no folder to remove if it fails.
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        dir_ = tmpl;
        std::filesystem::copy(LR_SOURCE_ASSETS, dir_, std::filesystem::copy_options::recursive);
        for (const char* pet : pets) std::filesystem::remove(dir_ + "/Pets/" + pet + ".json");
        engine::AppPaths::SetAssetsRoot(dir_);
        // A pet loaded by an earlier race would otherwise still come from the cache, and its
        // missing file would go unnoticed.
        engine::Resources::ClearCache();
    }
    /// The content as LosePets leaves it, with the pet's file rewritten without a component type.
    void StripPet(const std::string& pet, const std::string& type)
    {
        // The path starts at dir_, so LosePets has to run first.
        const std::string file = dir_ + "/Pets/" + pet + ".json";
        nlohmann::json j;
        std::ifstream(file) >> j;
        auto& list = j["components"];
        // erase returns the element after the removed one, so the iterator steps on only when
        // nothing was erased; two matching neighbours both go.
        for (auto it = list.begin(); it != list.end();) it = (*it)["type"] == type ? list.erase(it) : it + 1;
        std::ofstream(file) << j.dump();
        engine::Resources::ClearCache();
    }
    // Can run more than once per test: resetting an empty race does nothing, and removing a folder
    // that is already gone is no error. The root goes back to the source assets before the copy is
    // deleted, so later loads don't look there.
    void TearDown() override
    {
        race.reset(); // its objects point into the cache
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        engine::Resources::ClearCache();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
};
} // namespace

TEST_F(RaceSetUp, DefaultBotListPlacesLanesAndColours)
{
    // The default list's places; riders with a skin, so every colour shows.
    std::vector<BotData> entries = LevelData::DefaultBots();
    for (BotData& b : entries) b.rider = "Miner";
    LevelData level = WallLevel(10, entries);
    AssetManager::SetLevelList({level});
    Gameplay& gp = SetUpRace(4);
    // The outer places lie a tenth of this length either side of the player's start at x 5: 5 + 84
    // = 89 and 5 - 84 = -79.
    EXPECT_FLOAT_EQ(gp.FinishX(), 840);
    const std::vector<Character*> bots = Bots(gp);
    ASSERT_EQ(bots.size(), 4u);
    // The first bot, level with the player in the lane nearer the camera, would hide it on the
    // home screen: it starts in the lane beyond the player instead.
    const float xs[] = {5, -79, -79, 89};
    const float zs[] = {6, 6, -6, -6};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const engine::Vector3 p = bots[i]->transform().Position();
        EXPECT_NEAR(p.x, xs[i], 1e-3);
        EXPECT_NEAR(p.z, zs[i], 1e-3);
        ASSERT_TRUE(bots[i]->Rider());
        const engine::Color c = bots[i]->Rider()->Color();
        const engine::Color want = GameConst::BotSkinColorList[i];
        EXPECT_NEAR(c.r, want.r, 1e-6);
        EXPECT_NEAR(c.g, want.g, 1e-6);
        EXPECT_NEAR(c.b, want.b, 1e-6);
        EXPECT_EQ(bots[i]->Index(), static_cast<int>(i));
        ASSERT_TRUE(bots[i]->BotInfo());
        // The default entries all race with the first skill.
        EXPECT_FLOAT_EQ(bots[i]->BotInfo()->successRate, GameConst::BotInfoList[0].successRate);
    }
    ASSERT_EQ(gp.Characters().size(), 5u);
    EXPECT_EQ(gp.Characters().back().Get(), gp.Player()) << "the player comes last";
    EXPECT_EQ(gp.Player()->Index(), 4);
}

TEST_F(RaceSetUp, EveryRunnerHasAPetOfItsOwnAndANinthBotIsLeftOut)
{
    // Nine bots that all ask for the same pet, then for the player's.
    std::vector<BotData> bots;
    // Even entries ask for the player's Ostrich and odd ones for the Zebra, so at most one wish
    // can be met and the other bots must be given something else. The skills run 0 to 4, then 0 to
    // 2.
    for (int i = 0; i < 8; ++i) bots.push_back(Bot(i % 2 ? "Zebra" : "Ostrich", 0.01f * static_cast<float>(i), i % 5));
    bots.push_back(Bot("Zebra", 0.2f));
    AssetManager::SetLevelList({WallLevel(6, bots)});
    Gameplay& gp = SetUpRace(4);
    ASSERT_EQ(gp.Characters().size(), 9u) << "eight bots and the player";
    std::set<std::string> pets;
    for (const auto& ref : gp.Characters()) pets.insert(ref->gameObject().Name());
    // Nine names for nine runners means no repeats. The eight pets besides the Ostrich are then
    // all in use, so a ninth bot could only double one.
    EXPECT_EQ(pets.size(), 9u) << "no pet twice";
    EXPECT_EQ(gp.Player()->gameObject().Name(), "Ostrich");
    for (Character* bot : Bots(gp)) EXPECT_NE(bot->gameObject().Name(), "Ostrich");
    // Skill and colour follow the entry's place in the list.
    const std::vector<Character*> field = Bots(gp);
    // Only the last entry was dropped, so index i still matches the list; entry 5, for example, is
    // back at skill 0.
    for (std::size_t i = 0; i < field.size(); ++i)
        EXPECT_FLOAT_EQ(field[i]->BotInfo()->successRate, GameConst::BotInfoList[i % 5].successRate) << i;
}

TEST_F(RaceSetUp, ThePlayerIsTheOstrichWithTheGreyCowboyOnThePlayersLayer)
{
    Gameplay& gp = SetUpRace(4);
    Character* player = gp.Player();
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->Enemy());
    EXPECT_EQ(player->gameObject().Layer(), GameConst::PlayerLayer);
    ASSERT_TRUE(player->Rider());
    EXPECT_NE(player->Rider()->gameObject().Name().find("Cowboy"), std::string::npos);
    const engine::Color c = player->Rider()->Color();
    EXPECT_NEAR(c.r, 0xB7 / 255.f, 1e-6);
    EXPECT_NEAR(c.g, 0xB7 / 255.f, 1e-6);
    EXPECT_NEAR(c.b, 0xB7 / 255.f, 1e-6);
}

TEST_F(RaceSetUp, TwoBotsOnTheSameRiderModelKeepTheirOwnColours)
{
    AssetManager::SetLevelList({WallLevel(4, {Bot("Zebra", 0, 0, "Miner"), Bot("Ox", 0.2f, 0, "Miner")})});
    Gameplay& gp = SetUpRace(4);
    const std::vector<Character*> bots = Bots(gp);
    ASSERT_EQ(bots.size(), 2u);
    ASSERT_TRUE(bots[0]->Rider() && bots[1]->Rider());
    EXPECT_NEAR(bots[0]->Rider()->Color().r, GameConst::BotSkinColorList[0].r, 1e-6);
    EXPECT_NEAR(bots[1]->Rider()->Color().g, GameConst::BotSkinColorList[1].g, 1e-6);
    // If the two riders shared one colour, the later bot's would show on both and the greens would
    // be equal.
    EXPECT_NE(bots[0]->Rider()->Color().g, bots[1]->Rider()->Color().g);
}

TEST_F(RaceSetUp, FirstStandingIsShownButNotPublished)
{
    // Two bots ahead of the player's start, one level with it (which counts as ahead: bots
    // come first in the list), one behind.
    AssetManager::SetLevelList(
        {WallLevel(10, {Bot("Random", 0.05f), Bot("Random", 0.1f), Bot("Random", 0), Bot("Random", -0.1f)})});
    Gameplay& gp = SetUpRace(4);
    // Three runners count as ahead, so the player is fourth of five. The label is filled in at
    // once, while PlayerPosition() stays 0.
    EXPECT_EQ(gp.PlayerPositionString(), "4th");
    EXPECT_EQ(gp.PlayerPosition(), 0);
    const engine::Text* text = gp.positionText.Get();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "4th");
}

TEST_F(RaceSetUp, TutorialOnLevelsOneAndThreeBoxHintOnLevelTwo)
{
    struct Case
    {
        int level;
        bool tutorial, hint;
    };
    // Each pass builds a new race, so nothing taken from gp may be kept for the next one. Level 4
    // is the case with neither tutorial nor hint.
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, false}, Case{4, false, false}}) {
        SCOPED_TRACE(c.level);
        Gameplay& gp = SetUpRace(c.level);
        EXPECT_EQ(Gameplay::JumpTutorial(), c.tutorial);
        ASSERT_TRUE(gp.collectBoxText.Get());
        EXPECT_EQ(gp.collectBoxText->ActiveSelf(), c.hint);
        // The hold and release guides stay hidden at the home screen even on the tutorial levels.
        EXPECT_FALSE(gp.holdGuide->ActiveSelf());
        EXPECT_FALSE(gp.releaseGuide->ActiveSelf());
        EXPECT_EQ(gp.levelText->text, std::to_string(c.level));
        EXPECT_FALSE(gp.winFx->ActiveSelf());
        EXPECT_FALSE(gp.winFxNow->ActiveSelf());
    }
}

TEST_F(RaceSetUp, TheViewWidensAtTheStartAndNarrowsWhenTheRaceStarts)
{
    Gameplay& gp = SetUpRace(4);
    engine::Camera* cam = gp.subCamera.Get();
    ASSERT_TRUE(cam);
    // 70 frames are about 1.2 seconds on the home screen, by which time the widening must be
    // complete; the 65 after Play() give the narrowing about 1.1.
    Step(70);
    EXPECT_NEAR(cam->fieldOfView, 90, 1e-3);
    gp.Play();
    Step(65);
    EXPECT_NEAR(cam->fieldOfView, 80, 1e-3);
}

TEST_F(RaceSetUp, DebugControlsSwapThePlayersPetAndReRollTheBots)
{
    // Neither bot rides the Rabbit chosen below, and their skills, 3 and 4, are not the default 0,
    // so a re-roll that fell back to the default would not match.
    AssetManager::SetLevelList({WallLevel(4, {Bot("Ox", 0, 3, "Miner"), Bot("Hog", 0.1f, 4, "Miner")})});
    Gameplay& gp = SetUpRace(4);
    engine::Dropdown* pets = gp.playerPetDropdown.Get();
    ASSERT_TRUE(pets);
    EXPECT_FALSE(pets->gameObject().ActiveInHierarchy()) << "hidden in normal play";
    // There is one option per prefab, so an option's number picks the pet.
    ASSERT_EQ(pets->options.size(), gp.characterPrefabs.size());
    Character* old = gp.Player();
    const int index = old->Index();
    // The swap happens inside this call, without a frame, so the player has to be fetched again.
    pets->SetValue(6); // "Rabbit"
    Character* now = gp.Player();
    ASSERT_NE(now, old);
    EXPECT_EQ(now->gameObject().Name(), "Rabbit");
    EXPECT_FALSE(now->Enemy());
    EXPECT_EQ(now->gameObject().Layer(), GameConst::PlayerLayer);
    EXPECT_EQ(now->Index(), index);
    // The replaced runner is switched off but can still be read here; the bots below are compared
    // with their predecessors in the same way.
    EXPECT_FALSE(old->gameObject().ActiveSelf());
    EXPECT_NE(std::find(gp.CharacterLinkedList().begin(), gp.CharacterLinkedList().end(), engine::Ref<Character>(now)),
              gp.CharacterLinkedList().end())
        << "the standings follow the new runner";

    std::vector<Character*> before = Bots(gp);
    gp.RandomBot();
    std::vector<Character*> after = Bots(gp);
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(after[i], before[i]);
        EXPECT_FALSE(before[i]->gameObject().ActiveSelf());
        // The Ostrich stays out of the bots' draw although the player rides the Rabbit by now.
        EXPECT_NE(after[i]->gameObject().Name(), "Ostrich");
        EXPECT_FLOAT_EQ(after[i]->BotInfo()->successRate, before[i]->BotInfo()->successRate) << "skill kept";
        EXPECT_EQ(after[i]->Index(), before[i]->Index());
        EXPECT_NEAR(X(*after[i]), X(*before[i]), 1e-3);
    }
}

TEST_F(RaceSetUpWithLostPets, WithoutThePlayersPetAnotherCarriesThePlayerAndTheRaceCanBeWon)
{
    LosePets({"Ostrich"});
    AssetManager::SetLevelList({WallLevel(3, {Bot("Random", 0), Bot("Random", -0.1f), Bot("Random", 0.05f)})});
    // The capture must exist before set-up, which is when the missing pet is reported.
    engine::LogCapture log;
    Gameplay& gp = SetUpRace(4);
    Character* player = gp.Player();
    ASSERT_TRUE(player) << "a race without the player's runner can never end";
    EXPECT_FALSE(player->Enemy());
    EXPECT_EQ(player->gameObject().Layer(), GameConst::PlayerLayer);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no pet model 'Ostrich' for the player"));
    std::set<std::string> pets;
    for (const auto& ref : gp.Characters()) pets.insert(ref->gameObject().Name());
    EXPECT_EQ(gp.Characters().size(), 4u);
    EXPECT_EQ(pets.size(), 4u) << "no bot shares the stand-in's pet";
    gp.Play();
    // One unit past the line, then a single DoFrame without a physics step: the bots are still at
    // their starts, so the player finishes first.
    MoveTo(*player, gp.FinishX() + 1);
    gp.DoFrame();
    EXPECT_TRUE(gp.IsWon());
}

TEST_F(RaceSetUpWithLostPets, BotsWhosePetIsGoneTakeAnotherThatLoadsWhileOneIsLeft)
{
    // Five pets are left besides the player's: six entries give five bots, whatever the seed.
    LosePets({"Tortoise", "Sheep", "Hog"});
    std::vector<BotData> bots{Bot("Tortoise", 0)};
    for (int i = 1; i < 6; ++i) bots.push_back(Bot("Random", 0.02f * static_cast<float>(i)));
    AssetManager::SetLevelList({WallLevel(3, bots)});
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Gameplay& gp = SetUpRace(4, seed);
        std::set<std::string> pets;
        for (Character* bot : Bots(gp)) pets.insert(bot->gameObject().Name());
        // Six entries for five pets leave one to spare. If two or more were lost on drawing a
        // missing pet, a name would be absent from this set.
        EXPECT_EQ(pets, (std::set<std::string>{"Elephant", "Zebra", "Ox", "Rabbit", "Donkey"}));
    }
}

TEST_F(RaceSetUpWithLostPets, APlayersPetWithoutABodyOrAFloorColliderGivesWayToOneThatRuns)
{
    for (const char* part : {"Rigidbody", "BoxCollider"}) {
        SCOPED_TRACE(part);
        // Each pass needs a new copy, or the second would start with an Ostrich that already lacks
        // its Rigidbody.
        LosePets({});
        StripPet("Ostrich", part);
        AssetManager::SetLevelList({WallLevel(3, {Bot("Random", 0)})});
        engine::LogCapture log;
        Gameplay& gp = SetUpRace(4);
        Character* player = gp.Player();
        ASSERT_TRUE(player);
        EXPECT_NE(player->gameObject().Name(), "Ostrich");
        // The same message is expected for either missing part.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the player's runner 'Ostrich' has no Rigidbody"));
        gp.Play();
        Step(120);
        // Two seconds of running from x 5 must gain more than 15 units; the height check below
        // shows that the runner did not drop through the floor.
        EXPECT_GT(X(*player), 20) << "it runs";
        EXPECT_GT(player->transform().Position().y, 0) << "on the track";
        // Removes this pass's folder before the next LosePets overwrites dir_. The test framework
        // calls it once more at the end.
        TearDown();
    }
}

TEST_F(RaceSetUp, TheBoxHintGoesOnceTheBoxIsTakenAndIsGoneAtTheFinish)
{
    // The shipped level 2, raced by the autopilot: its box rides the second obstacle.
    AssetManager::ForgetLevelList();
    HeadlessRaceOptions o;
    o.level = 2;
    o.skill = 1;
    // SetUpRace would switch the autopilot off, so the race is made directly.
    HeadlessRace& r = NewRace(o);
    ASSERT_TRUE(r.SetUp());
    Gameplay* gp = Gameplay::Instance();
    ASSERT_TRUE(gp && gp->collectBoxText.Get());
    engine::SceneObject& hint = *gp->collectBoxText;
    EXPECT_TRUE(hint.ActiveSelf());
    int frames = 0;
    // Gives up after 3600 frames, one minute of race. Running out of time or winning without the
    // box both fail at the check after the loop.
    while (gp->PowerUps() == Gameplay::PowerUpsType::None && !gp->IsWon() && frames++ < 60 * 60) {
        r.Step();
        // Asked again after the step, because the box may have been taken in it and the hint may
        // then be gone.
        if (gp->PowerUps() == Gameplay::PowerUpsType::None) {
            ASSERT_TRUE(hint.ActiveSelf()) << "frame " << frames;
        }
    }
    ASSERT_EQ(gp->PowerUps(), Gameplay::PowerUpsType::NitroBoost) << "the player took the box";
    EXPECT_FALSE(hint.ActiveSelf());

    // Not taken: the finish clears it.
    hint.SetActive(true);
    gp->Finish();
    EXPECT_FALSE(hint.ActiveSelf());
}
