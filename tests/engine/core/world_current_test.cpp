// Which world is current while several are alive, and what handles see across them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/world.h"

using namespace engine;

TEST(WorldCurrent, IsTheNewestLiveWorldWhateverOrderTheOthersAreDestroyedIn)
{
    ASSERT_EQ(World::Current(), nullptr);
    std::array<int, 3> order{0, 1, 2};
    do {
        std::array<std::unique_ptr<World>, 3> worlds;
        for (auto& w : worlds) w = std::make_unique<World>();
        for (int dying : order) {
            worlds[dying].reset();
            World* newest = nullptr;
            for (auto& w : worlds)
                if (w) newest = w.get();
            EXPECT_EQ(World::Current(), newest)
                << "destroying world " << dying << " in order " << order[0] << order[1] << order[2];
        }
        EXPECT_EQ(World::Current(), nullptr);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(WorldCurrent, AWorldMadeAfterAnOlderOneWentIsCurrentUntilItGoes)
{
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    a.reset();
    auto c = std::make_unique<World>();
    EXPECT_EQ(World::Current(), c.get());
    c.reset();
    EXPECT_EQ(World::Current(), b.get());
    b.reset();
    EXPECT_EQ(World::Current(), nullptr);
}

TEST(WorldCurrent, HandlesAreProcessWideAndReadAsNoneOnceTheirWorldIsGone)
{
    auto a = std::make_unique<World>();
    Ref<SceneObject> inA = &a->CreateObject("in a");
    auto b = std::make_unique<World>();
    Ref<SceneObject> inB = &b->CreateObject("in b");
    // A handle names its object whichever world is current.
    ASSERT_TRUE(inA);
    EXPECT_EQ(&inA->world(), a.get());
    a.reset();
    EXPECT_FALSE(inA);
    EXPECT_TRUE(inB);
}
