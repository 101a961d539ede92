#include <gtest/gtest.h>

#include "engine/core/find_objects.h"
#include "game/util/singleton.h"

using namespace engine;

namespace Ravo
{
class ProbeService : public Singleton<ProbeService>
{
public:
    int value = 0;
};
} // namespace Ravo

class PlacedService : public Singleton<PlacedService>
{};

namespace
{
class SingletonTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAllSingletonsForTests(); }
    void TearDown() override { ResetAllSingletonsForTests(); }
};

const char* kWarning = "[Singleton] Instance 'Ravo.ProbeService' already destroyed. Returning null.";
} // namespace

TEST_F(SingletonTest, FoundInTheSceneWhenPlacedThere)
{
    World w;
    auto& placed = w.CreateObject("Services").AddComponent<Ravo::ProbeService>();
    const std::size_t objects = w.LiveObjectCount();
    EXPECT_EQ(Ravo::ProbeService::Instance(), &placed);
    EXPECT_EQ(w.LiveObjectCount(), objects) << "nothing is created";
    EXPECT_EQ(placed.gameObject().Unit(), &w.ActiveUnit()) << "a placed service stays in its scene";
}

TEST_F(SingletonTest, CreatedOnceOnFirstUseAndKeptAcrossUnits)
{
    World w;
    Ravo::ProbeService* a = Ravo::ProbeService::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().Name(), "Ravo.ProbeService (Singleton)");
    EXPECT_EQ(a->gameObject().Unit(), &w.PersistentUnit());
    EXPECT_EQ(w.LiveObjectCount(), 1u);
    a->value = 7;
    EXPECT_EQ(Ravo::ProbeService::Instance(), a);
    EXPECT_EQ(w.LiveObjectCount(), 1u);
    w.UnloadUnitAsync(w.ActiveUnit());
    w.Step(1.f / 60);
    EXPECT_EQ(Ravo::ProbeService::Instance(), a);
    EXPECT_EQ(a->value, 7);
}

TEST_F(SingletonTest, NoneAfterTheInstanceIsDestroyedWithAWarningEachTime)
{
    World w;
    Ravo::ProbeService* a = Ravo::ProbeService::Instance();
    ASSERT_NE(a, nullptr);
    w.Destroy(&a->gameObject());
    EXPECT_EQ(Ravo::ProbeService::Instance(), a) << "until the end of the frame the instance is still there";
    w.Step(1.f / 60);
    LogCapture log;
    EXPECT_EQ(Ravo::ProbeService::Instance(), nullptr);
    EXPECT_EQ(Ravo::ProbeService::Instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kWarning));
    EXPECT_EQ(w.FindObjectOfType<Ravo::ProbeService>(), nullptr) << "no second instance was made";
    EXPECT_TRUE(Ravo::ProbeService::IsShuttingDown());
}

TEST_F(SingletonTest, DestroyingAnotherObjectOfTheTypeDoesNotShutDown)
{
    World w;
    Ravo::ProbeService* a = Ravo::ProbeService::Instance();
    auto& stray = w.CreateObject("Stray").AddComponent<Ravo::ProbeService>();
    w.DestroyImmediate(&stray.gameObject());
    EXPECT_EQ(Ravo::ProbeService::Instance(), a);
}

TEST_F(SingletonTest, NoneOnceTheApplicationQuits)
{
    {
        World w;
        ASSERT_NE(Ravo::ProbeService::Instance(), nullptr);
    }
    World w2;
    LogCapture log;
    EXPECT_EQ(Ravo::ProbeService::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kWarning));
    EXPECT_EQ(w2.LiveObjectCount(), 0u);
}

TEST_F(SingletonTest, TestResetAlsoCoversServicesNeverAskedFor)
{
    {
        World w;
        w.CreateObject("Placed").AddComponent<PlacedService>(); // quits without Instance ever called
    }
    ResetAllSingletonsForTests();
    World w2;
    EXPECT_NE(PlacedService::Instance(), nullptr);
}

TEST_F(SingletonTest, NoWorldGivesNone)
{
    EXPECT_EQ(World::Current(), nullptr);
    EXPECT_EQ(Ravo::ProbeService::Instance(), nullptr);
    World w;
    EXPECT_NE(Ravo::ProbeService::Instance(), nullptr);
}
