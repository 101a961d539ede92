// The same level raced again and again in one process, as a long autoplay run or a long
// session does: whatever one race makes (tweens, routines, bodies, handlers, queued events,
// pooled players) goes with it, so the home screen of every race finds the game as the one
// before left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/content_unit.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/routine/routine_system.h"
#include "engine/tween/tween_system.h"
#include "game/data/event_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/race/gameplay.h"
#include "game/services/analytics.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "support/game_run_test.h"
#include "support/scene_tree.h"
#include "tests/game/data/data_test_support.h"

using testsupport::CountTree;

namespace
{
namespace fs = std::filesystem;

/// What a race could leave behind, counted on the home screen before it starts.
struct Counts
{
    std::size_t objectsOutsideRace = 0; ///< the race unit's own differ with what its race did
    std::size_t otherHandles = 0;       ///< live engine objects that are not scene objects or components
    std::size_t tweenRecords = 0;
    int tweensRunning = 0, routines = 0;
    std::size_t bodies = 0, colliders = 0;
    std::size_t eventHandlers = 0, eventsQueued = 0;
    std::size_t analyticsQueued = 0, socialQueued = 0;
    int pitchedPlayers = 0;

    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Counts& c)
{
    return o << "objects outside the race " << c.objectsOutsideRace << ", other objects " << c.otherHandles
             << ", tween records " << c.tweenRecords << ", tweens running " << c.tweensRunning << ", routines "
             << c.routines << ", bodies " << c.bodies << ", colliders " << c.colliders << ", event handlers "
             << c.eventHandlers << ", events queued " << c.eventsQueued << ", analytics queued " << c.analyticsQueued
             << ", social queued " << c.socialQueued << ", pitched players " << c.pitchedPlayers;
}

struct CountProbe : engine::Component
{
    std::vector<Counts>* seen = nullptr;
    int64_t race_ = 0;

    void Update() override
    {
        Gameplay* gp = Gameplay::Instance();
        auto* sm = Ravo::SceneManager::Initialized ? Ravo::SceneManager::Instance() : nullptr;
        if (!gp || !gp->LevelData() || gp->InstanceId() == race_ || !sm || sm->Busy()) return;
        auto* home = dynamic_cast<Ravo::UIHome*>(sm->GetLoadedScene(Ravo::SceneID::Home));
        if (!home || !home->gameObject().ActiveInHierarchy()) return;
        race_ = gp->InstanceId();
        Counts c;
        c.objectsOutsideRace = world().LiveObjectCount();
        if (engine::ContentUnit* unit = gp->gameObject().Unit())
            for (engine::SceneObject* root : unit->RootObjects()) c.objectsOutsideRace -= CountTree(root->transform());
        c.otherHandles = engine::HandleTable::LiveCount() - world().LiveObjectCount() - world().LiveComponentCount();
        if (auto* tweens = engine::TweenSystem::Find()) {
            c.tweenRecords = tweens->RecordsInUse();
            c.tweensRunning = tweens->ActiveCount();
        }
        if (auto* routines = engine::RoutineSystem::Find()) c.routines = routines->RunningCount();
        auto& physics = world().System<engine::PhysicsSystem>();
        c.bodies = physics.BodyCount();
        c.colliders = physics.ColliderCount();
        if (const EventManager* events = EventManager::Instance()) {
            for (int t = 0; t < EventManager::TypeCount; ++t) c.eventHandlers += events->HandlerCount(EventType(t));
            c.eventsQueued = events->PendingCount();
        }
        if (const Analytics* analytics = Analytics::Instance()) {
            c.analyticsQueued = analytics->QueuedAnalyticsEvents();
            c.socialQueued = analytics->QueuedSocialEvents();
        }
        if (const SoundManager* sound = SoundManager::Instance()) c.pitchedPlayers = sound->PitchedPlayerCount();
        seen->push_back(c);
    }
};

/// The shipped content with one level in the list: every kind of obstacle, with a box, and
/// bots whose pets and riders are named, so each race lays the same field.
class OneLevelContent
{
public:
    OneLevelContent()
    {
        fs::copy(LR_SOURCE_ASSETS, root_.Path() + "/assets", fs::copy_options::recursive);
        std::ofstream(root_.Path() + "/assets/LevelList.json", std::ios::binary | std::ios::trunc)
            << R"({"levelList": [{
            "levelName": "again", "environmentName": "Forest",
            "obstacleList": ["WallMedium", "Gates", "Spinner", "Roller", "Hole", "Crates", "HollowTree", "WallHeight", "Gates"],
            "botList": [
                {"rider": "Cowboy", "pet": "Donkey", "position": 0.0, "iqLevel": 1},
                {"rider": "Miner", "pet": "Hog", "position": -0.1, "iqLevel": 2},
                {"rider": "Flash", "pet": "Zebra", "position": 0.05, "iqLevel": 3}
            ],
            "powerList": [0, 4]
        }]})";
    }
    std::string Path() const { return root_.Path() + "/assets"; }

private:
    TempDataDir root_;
};

class RaceAfterRace : public GameRunTest
{
protected:
    void TearDown() override
    {
        engine::Resources::ClearCache(); // nothing of the copied content outlives the case
        GameRunTest::TearDown();
    }
    TempDataDir data;
};
} // namespace

TEST_F(RaceAfterRace, EveryRaceOfTheSameLevelFindsTheGameAsTheOneBeforeLeftIt)
{
    constexpr int kRaces = 7;
    const OneLevelContent content;
    std::vector<Counts> seen;
    auto probe = [&seen](engine::World& w) {
        auto& obj = w.CreateObject("count probe");
        obj.AddComponent<CountProbe>().seen = &seen;
        w.DontDestroyOnLoad(obj);
    };
    ASSERT_EQ(Run({"--headless", "--autoplay", "--races", std::to_string(kRaces), "--seed", "4", "--assets",
                   content.Path(), "--data-dir", data.Path()},
                  {probe}),
              0);
    ASSERT_EQ(seen.size(), std::size_t(kRaces));
    // The first race fills the pools (the result screen, the sound players); from the second on
    // nothing grows.
    for (int i = 2; i < kRaces; ++i) EXPECT_EQ(seen[i], seen[1]) << "home screen of race " << i + 1;
}
