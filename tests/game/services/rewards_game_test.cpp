// The whole game played by the autopilot, read back from the save and events.jsonl: every
// finish pays by place into the saved balance, and the home screen shows that balance.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/text.h"
#include "game/data/data_test_support.h"
#include "game/data/pet_collection.h"
#include "game/data/profile.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "support/game_run_test.h"

namespace
{
class RewardsGame : public GameRunTest
{
protected:
    /// The analytics channel's events of this name, as their parameters.
    std::vector<std::map<std::string, std::string>> Events(const std::string& name) const
    {
        std::istringstream in(ReadText(dir.File("events.jsonl")));
        std::vector<std::map<std::string, std::string>> out;
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j["channel"] != "analytics" || j["name"] != name) continue;
            std::map<std::string, std::string> params;
            if (j.contains("params"))
                for (auto it = j["params"].begin(); it != j["params"].end(); ++it) params[it.key()] = *it;
            out.push_back(params);
        }
        return out;
    }
    nlohmann::json Saved()
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(Run({"profile", "--data-dir", dir.Path()}), 0);
        return nlohmann::json::parse(testing::internal::GetCapturedStdout());
    }
    TempDataDir dir;
};

/// The number on the home screen's coin pill each time a race's home screen is up.
struct HomeCoinsProbe : engine::Component
{
    std::vector<std::pair<int, std::string>>* seen = nullptr; ///< balance, text shown
    int64_t race_ = 0;
    void Update() override
    {
        Gameplay* gp = Gameplay::Instance();
        auto* sm = Ravo::SceneManager::Initialized ? Ravo::SceneManager::Instance() : nullptr;
        if (!gp || gp->InstanceId() == race_ || !sm || sm->Busy()) return;
        auto* home = sm->GetLoadedScene(Ravo::SceneID::Home);
        if (!home || !home->gameObject().ActiveInHierarchy()) return;
        race_ = gp->InstanceId();
        const engine::Transform* t = home->transform().Find("Coins/Amount");
        const auto* text = t ? t->Object().GetComponent<engine::Text>() : nullptr;
        seen->push_back({Profile::Instance()->CoinAmount(), text ? text->text : "<none>"});
    }
};

/// The player's pet in each race, seen when the race is set up.
struct RiderProbe : engine::Component
{
    std::vector<std::string>* pets = nullptr;
    int64_t race_ = 0;
    void Update() override
    {
        Gameplay* gp = Gameplay::Instance();
        if (!gp || gp->InstanceId() == race_ || !gp->Player()) return;
        race_ = gp->InstanceId();
        pets->push_back(gp->Player()->gameObject().Name());
    }
};

StartupHook Probe(std::vector<std::string>& pets)
{
    return [&pets](engine::World& w) {
        auto& obj = w.CreateObject("rider probe");
        obj.AddComponent<RiderProbe>().pets = &pets;
        w.DontDestroyOnLoad(obj);
    };
}
} // namespace

TEST_F(RewardsGame, FiveRacesPayEveryFinishIntoTheSavedBalanceShownAtHome)
{
    std::vector<std::pair<int, std::string>> homes;
    auto probe = [&homes](engine::World& w) {
        auto& obj = w.CreateObject("coins probe");
        obj.AddComponent<HomeCoinsProbe>().seen = &homes;
        w.DontDestroyOnLoad(obj);
    };
    ASSERT_EQ(Run({"--headless", "--autoplay", "--races", "5", "--seed", "1", "--data-dir", dir.Path()}, {probe}), 0);

    const auto saved = Saved();
    const auto earned = Events("coins_earned");
    ASSERT_EQ(earned.size(), 5u) << "one payment per finish";
    int sum = 0;
    for (const auto& e : earned) {
        EXPECT_EQ(e.at("source"), "race");
        sum += std::stoi(e.at("amount"));
        EXPECT_EQ(std::stoi(e.at("balance")), sum);
    }
    EXPECT_GT(saved["nCoins"].get<int>(), 0);
    EXPECT_EQ(saved["nCoins"].get<int>(), sum);
    EXPECT_EQ(saved.size(), 5u) << "the save keeps its five members";

    ASSERT_EQ(homes.size(), 5u);
    for (const auto& [balance, shown] : homes) EXPECT_EQ(shown, std::to_string(balance));
    EXPECT_EQ(homes.front().first, 0);
    EXPECT_GT(homes.back().first, 0);
}

TEST_F(RewardsGame, TheShoppingAutopilotBuysTheCheapestPetOnceItCanAndRidesItThenAndAfterARestart)
{
    std::vector<std::string> pets;
    ASSERT_EQ(
        Run({"--headless", "--autoplay", "--autoplay-shop", "--races", "5", "--seed", "1", "--data-dir", dir.Path()},
            {Probe(pets)}),
        0);
    // 50 coins a win: after the third race 150 buy the donkey, the cheapest pet.
    const auto bought = Events("shop_purchase");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].at("pet"), "Donkey");
    EXPECT_EQ(Events("shop_equip").size(), 1u);
    // Six race scenes: the fourth race's is left for the shop and set up again on the way back.
    EXPECT_EQ(pets, (std::vector<std::string>{"Ostrich", "Ostrich", "Ostrich", "Ostrich", "Donkey", "Donkey"}));
    const auto saved = Saved();
    EXPECT_EQ(saved["nCoins"].get<int>(), 5 * 50 - 150);

    // A new process: the pet is still owned and still rides.
    engine::PreferenceStore prefs(dir.File(engine::PreferenceStore::FileName));
    EXPECT_EQ(prefs.GetString(PetCollection::EQUIPPED), "Donkey");
    EXPECT_EQ(prefs.GetInt(std::string(PetCollection::OWNED_PREFIX) + "Donkey"), 1);
    std::vector<std::string> later;
    ASSERT_EQ(
        Run({"--headless", "--autoplay", "--races", "1", "--seed", "2", "--data-dir", dir.Path()}, {Probe(later)}), 0);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0], "Donkey");
}
