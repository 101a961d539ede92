// Start-up: nothing starts until the dependency check succeeds; then configuration,
// attribution and the race scene start once.
#include <gtest/gtest.h>

#include <thread>

#include "engine/assets/component_registry.h"
#include "engine/core/content_unit.h"
#include "engine/core/time.h"
#include "game/data/data_registration.h"
#include "game/services/attribution.h"
#include "game/services/config.h"
#include "game/services/desktop_attribution.h"
#include "game/services/game_manager.h"
#include "game/services/service_registration.h"
#include "support/fake_services.h"

namespace
{
class GameManagerTest : public ::testing::Test, public ServicesFixture
{
protected:
    // Adding the component starts the dependency check, so a test must install its backends and
    // hooks before calling this.
    GameManager& Place()
    {
        auto& obj = world->CreateObject("GameManager");
        return obj.AddComponent<GameManager>();
    }
};
} // namespace

TEST_F(GameManagerTest, WaitsForTheDependencyCheckThenStartsOnce)
{
    GameManager& gm = Place();
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    // Fatal, because the check's callback is called further down. The test plays the platform's
    // answer through it.
    ASSERT_TRUE(analytics->pendingCheck) << "the check starts on creation";
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(gm.Started());
    EXPECT_EQ(remote->setDefaultsCalls, 0);

    // A refusal must leave the game waiting but not stuck: the same callback is answered again
    // below, and that time it succeeds.
    analytics->pendingCheck(DependencyStatus::UnavailableUpdating);
    Frame();
    EXPECT_FALSE(GameManager::ServicesReady()) << "only success starts the game";

    // Answered from another thread, as an SDK may do. Collection and the ready flag are set by the
    // callback itself; the start is looked for only after a frame on the main loop.
    std::thread([this] { analytics->pendingCheck(DependencyStatus::Available); }).join();
    EXPECT_TRUE(analytics->collection);
    EXPECT_TRUE(GameManager::ServicesReady());
    Frame();
    EXPECT_TRUE(gm.Started());
    // Stays at Initializing because the fake backend has not reported the defaults as registered.
    EXPECT_EQ(Config::Instance()->GetState(), Config::State::Initializing);
    EXPECT_TRUE(Attribution::Instance()->Initialized());
    EXPECT_EQ(raceSceneOpens, 1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(raceSceneOpens, 1) << "acts once";
    EXPECT_EQ(remote->setDefaultsCalls, 1);
}

TEST_F(GameManagerTest, RaceSceneOpensThroughTheSceneManager)
{
    // Drops the fixture's hooks, which count openings in raceSceneOpens, so that the scene is
    // really requested from the world.
    ServiceHooks::Reset();
    std::vector<std::string> loaded;
    // Records each unit's name and reports success without loading any content. The exact
    // comparison below also catches a second load.
    world->SetUnitLoader([&](engine::World&, engine::ContentUnit& u) {
        loaded.push_back(u.Name());
        return true;
    });
    Place();
    analytics->pendingCheck(DependencyStatus::Available);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(loaded, (std::vector<std::string>{"Gameplay"}));
    EXPECT_TRUE(world->GetUnit("Main")) << "additive: the start-up content stays";
}

TEST_F(GameManagerTest, AttributionPassesItsIdsToAnalytics)
{
    auto attribution = std::make_unique<DesktopAttribution>(dir.File("device_id"));
    // Taken before the move, which leaves the unique_ptr empty. The backend has to be in place
    // before Init starts it.
    DesktopAttribution* backend = attribution.get();
    ServiceBackends::SetAttribution(std::move(attribution));
    Attribution* a = Attribution::Instance();
    Attribution::SetUserId("");
    EXPECT_EQ(analytics->userId, "") << "an empty id changes nothing";
    a->Init();
    EXPECT_TRUE(a->Initialized());
    EXPECT_TRUE(backend->Started());
    EXPECT_EQ(backend->Config().appToken, LR_ATTRIBUTION_APP_TOKEN);
    EXPECT_EQ(backend->Config().environment, AttributionEnvironment::Production);
    const std::string id = backend->GetDeviceId();
    EXPECT_EQ(id.size(), 32u);
    // The properties are set during Init, with no frame in between, unlike the user id below.
    EXPECT_EQ(analytics->properties["adjust_id"], id);
    EXPECT_EQ(analytics->properties["network"], "Organic");
    Frame();
    Frame();
    EXPECT_EQ(analytics->userId, id) << "the advertising id, applied on the main loop";
    // The device id is made once and kept.
    EXPECT_EQ(DesktopAttribution(dir.File("device_id")).GetDeviceId(), id);
}

TEST_F(GameManagerTest, ServiceSingletonsCanComeFromContent)
{
    auto& reg = engine::ComponentRegistry::Instance();
    RegisterServiceComponents(reg);
    RegisterDataComponents(reg);
    for (const char* name : {"GameManager", "Config", "Attribution", "Ads", "Analytics", "Profile", "Preference",
                             "Statistics", "EventManager"}) {
        const engine::ComponentType* type = reg.Find(name);
        // Tests the pointer first, so a name that isn't registered fails with its name instead of
        // dereferencing null.
        ASSERT_TRUE(type && type->CanCreate()) << name;
    }
    // A GameManager placed in the start-up content is the singleton.
    auto& obj = world->CreateObject("GameManager");
    // Creates the component by its registered name, the way content does, and not through
    // Instance. The address check then shows that Instance adopts it and makes no second one.
    engine::Component& c = obj.AttachComponent(reg.Find("GameManager")->Create());
    EXPECT_EQ(GameManager::Instance(), &c);
}
