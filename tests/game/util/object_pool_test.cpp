#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/core/world.h"
#include "game/util/object_pool.h"

using namespace engine;
using Ravo::ObjectPool;

namespace
{
class Coin : public Component
{
public:
    int value = 1;
    Ref<SceneObject> sparkle;
};

class ObjectPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ComponentRegistry::Instance().Register<Coin>("PoolTestCoin").LR_FIELD(Coin, value).LR_FIELD(Coin, sparkle);
    }
};
} // namespace

TEST_F(ObjectPoolTest, SpawnCopiesTheTemplateWhenEmptyAndReusesDespawned)
{
    World w;
    auto& templ = w.CreateObject("Coin");
    auto& sparkle = w.CreateObject("Sparkle", &templ.transform());
    auto& coin = templ.AddComponent<Coin>();
    coin.value = 5;
    coin.sparkle = &sparkle;
    templ.transform().SetPosition({3, 0, 0});
    templ.SetActive(false);

    ObjectPool<Coin> pool(&coin, 4);
    Coin* a = pool.Spawn();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, &coin);
    EXPECT_EQ(a->value, 5);
    EXPECT_EQ(a->sparkle.Get(), &a->transform().Find("Sparkle")->Object());
    EXPECT_FALSE(a->gameObject().ActiveSelf()) << "Spawn does not activate";
    EXPECT_EQ(a->transform().Position(), Vector3(3, 0, 0)) << "nor position";

    Coin* b = pool.Spawn();
    EXPECT_NE(a, b);
    pool.Despawn(a);
    pool.Despawn(b);
    EXPECT_EQ(pool.InactiveCount(), 2u);
    EXPECT_EQ(pool.Spawn(), b) << "last in, first out";
    EXPECT_EQ(pool.Spawn(), a);
    EXPECT_EQ(pool.InactiveCount(), 0u);
}

TEST_F(ObjectPoolTest, DespawnIgnoresNoneDestroyedAndDuplicates)
{
    World w;
    auto& templ = w.CreateObject("Thing");
    ObjectPool<SceneObject> pool(&templ, 2);
    SceneObject* a = pool.Spawn();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Thing");
    pool.Despawn(nullptr);
    pool.Despawn(a);
    pool.Despawn(a);
    EXPECT_EQ(pool.InactiveCount(), 1u) << "an object waits in the pool once";
    SceneObject* b = pool.Spawn();
    EXPECT_EQ(b, a);
    w.Destroy(b);
    pool.Despawn(b);
    EXPECT_EQ(pool.InactiveCount(), 0u);
}

TEST_F(ObjectPoolTest, PooledObjectsDestroyedMeanwhileAreNotHandedOut)
{
    World w;
    auto& templ = w.CreateObject("Thing");
    ObjectPool<SceneObject> pool(&templ, 2);
    SceneObject* a = pool.Spawn();
    pool.Despawn(a);
    w.DestroyImmediate(a);
    SceneObject* b = pool.Spawn();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), "Thing");
    w.DestroyImmediate(&templ);
    LogCapture log;
    EXPECT_EQ(pool.Spawn(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[ObjectPool]"));
}
