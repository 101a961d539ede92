#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <numeric>
#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/util/ravo_utils.h"

using namespace engine;
using Ravo::RavoUtils;

TEST(RavoUtils, GetRandomElementsClampsTheCountAndKeepsDistinctPositions)
{
    Random::Seed(5);
    const std::vector<std::string> three{"a", "b", "c"};
    auto all = RavoUtils::GetRandomElements(three, 5);
    ASSERT_EQ(all.size(), 3u);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, three);
    EXPECT_TRUE(RavoUtils::GetRandomElements(three, -1).empty());
    EXPECT_TRUE(RavoUtils::GetRandomElements(three, 0).empty());
    const std::vector<int> dup{7, 7, 7, 2};
    auto two = RavoUtils::GetRandomElements(dup, 4);
    std::sort(two.begin(), two.end());
    EXPECT_EQ(two, (std::vector<int>{2, 7, 7, 7})) << "positions are distinct, values need not be";
    const std::list<int> fromList{1, 2};
    EXPECT_EQ(RavoUtils::GetRandomElements(fromList, 1).size(), 1u);
}

TEST(RavoUtils, GetRandomElementIsUniformAndDeterministicPerSeed)
{
    const std::vector<int> v{0, 1, 2, 3};
    int counts[4] = {};
    Random::Seed(11);
    std::vector<int> firstRun;
    for (int i = 0; i < 4000; ++i) {
        const int x = RavoUtils::GetRandomElement(v);
        ++counts[x];
        if (i < 20) firstRun.push_back(x);
    }
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);
    Random::Seed(11);
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) again.push_back(RavoUtils::GetRandomElement(v));
    EXPECT_EQ(again, firstRun);
}

TEST(RavoUtils, GetRandomElementOfEmptyOrFullyExcludedIsTheDefault)
{
    Random::Seed(3);
    EXPECT_EQ(RavoUtils::GetRandomElement(std::vector<std::string>{}), "");
    EXPECT_EQ(RavoUtils::GetRandomElement(std::vector<int*>{}), nullptr);
    const std::vector<std::string> pets{"a", "a", "b"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RavoUtils::GetRandomElement(pets, std::vector<std::string>{"b"}), "a");
    EXPECT_EQ(RavoUtils::GetRandomElement(pets, std::vector<std::string>{"a", "b"}), "");
    EXPECT_NE(RavoUtils::GetRandomElement(pets, std::vector<std::string>{}), "");
}

TEST(RavoUtils, IsNullOrEmpty)
{
    const std::vector<int> empty, one{1};
    const std::vector<int>* none = nullptr;
    EXPECT_TRUE(RavoUtils::IsNullOrEmpty(none));
    EXPECT_TRUE(RavoUtils::IsNullOrEmpty(&empty));
    EXPECT_TRUE(RavoUtils::IsNullOrEmpty(empty));
    EXPECT_FALSE(RavoUtils::IsNullOrEmpty(one));
    EXPECT_FALSE(RavoUtils::IsNullOrEmpty(&one));
}

TEST(RavoUtils, ShuffleKeepsElementsAndSmallListsDrawNothing)
{
    for (std::vector<int> v : {std::vector<int>{}, std::vector<int>{9}}) {
        Random::Seed(21);
        const std::vector<int> before = v;
        RavoUtils::Shuffle(v);
        EXPECT_EQ(v, before);
        const uint64_t next = Random::NextU64();
        Random::Seed(21);
        EXPECT_EQ(Random::NextU64(), next) << "no number was drawn";
    }
    Random::Seed(8);
    std::vector<int> v(20);
    std::iota(v.begin(), v.end(), 0);
    RavoUtils::Shuffle(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    EXPECT_NE(v, expected);
    Random::Seed(8);
    std::vector<int> again = expected;
    RavoUtils::Shuffle(again);
    EXPECT_EQ(again, v) << "the same seed, the same order";
}

TEST(RavoUtils, ShuffleIsUniformOverThreeElements)
{
    Random::Seed(99);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{0, 1, 2};
        RavoUtils::Shuffle(v);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (auto& [order, n] : seen) EXPECT_NEAR(n, 1000, 150);
}

TEST(RavoUtils, SetLayerRecursivelyReachesInactiveChildren)
{
    World w;
    auto& root = w.CreateObject("root");
    auto& hidden = w.CreateObject("hidden", &root.transform());
    hidden.SetActive(false);
    auto& deep = w.CreateObject("deep", &hidden.transform());
    RavoUtils::SetLayerRecursively(root, 9);
    EXPECT_EQ(root.Layer(), 9);
    EXPECT_EQ(hidden.Layer(), 9);
    EXPECT_EQ(deep.Layer(), 9);
    LogCapture log;
    RavoUtils::SetLayerRecursively(root, 40);
    EXPECT_EQ(deep.Layer(), 9);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line, not one per object";
    RavoUtils::SetLayerRecursively(nullptr, 3);
}

TEST(RavoUtils, RandomPercentageEdges)
{
    Random::Seed(4);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_TRUE(RavoUtils::RandomPercentage(100));
        EXPECT_FALSE(RavoUtils::RandomPercentage(0));
        hits += RavoUtils::RandomPercentage(25);
    }
    EXPECT_NEAR(hits, 500, 80);
}

TEST(RavoUtils, ToRadians)
{
    EXPECT_DOUBLE_EQ(RavoUtils::ToRadians(180.0), 3.14159265358979323846);
    EXPECT_FLOAT_EQ(RavoUtils::ToRadians(90.f), 1.5707964f);
}

namespace
{
// The smallest curve AddOrEditKeyFrame works with: keys kept in time order.
struct Key
{
    float time, value;
};
class KeyCurve
{
public:
    KeyCurve() = default;
    explicit KeyCurve(std::vector<Key> keys) : keys_(std::move(keys))
    {
        std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    }
    const std::vector<Key>& Keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};
} // namespace

TEST(RavoUtils, AddOrEditKeyFrameOverwritesAKeyAtTheSameTime)
{
    KeyCurve curve;
    EXPECT_EQ(RavoUtils::AddOrEditKeyFrame(curve, Key{1, 10}), 0);
    EXPECT_EQ(RavoUtils::AddOrEditKeyFrame(curve, Key{0, 0}), 0);
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_EQ(curve.Keys()[0].time, 0.f) << "keys stay in time order";
    EXPECT_EQ(RavoUtils::AddOrEditKeyFrame(curve, Key{1, 20}), 1);
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_EQ(curve.Keys()[1].value, 20.f);
    EXPECT_EQ(RavoUtils::AddOrEditKeyFrame(curve, Key{0.5f, 5}), 0);
    EXPECT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[1].time, 0.5f);
}

TEST(RavoUtils, AddOrEditKeyFrameOnTheEngineCurve)
{
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
    EXPECT_EQ(RavoUtils::AddOrEditKeyFrame(curve, Keyframe{1, 5, 0, 0}), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 5.f);
    EXPECT_EQ(RavoUtils::AddOrEditKeyFrame(curve, Keyframe{2, 8, 0, 0}), 1);
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 8.f);
    EXPECT_FLOAT_EQ(curve.Evaluate(5), 8.f);
}
