#pragma once
// Shared helpers of the game: random choice and shuffles, layers of a hierarchy, a percentage
// roll, degrees to radians and curve key editing. Every draw goes through engine::Random, so a
// seed reproduces a run.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace engine
{
class SceneObject;
}

namespace Ravo
{
class RavoUtils
{
public:
    template <class Range>
    using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>;

    /// One element chosen at random; the default value of the element type when list is empty.
    template <class Range>
    static ElementOf<Range> GetRandomElement(const Range& list)
    {
        auto one = GetRandomElements(list, 1);
        return IsNullOrEmpty(one) ? ElementOf<Range>{} : one.front();
    }

    /// elementsCount elements (clamped to 0..size) at distinct positions, in random order: the
    /// list ordered by a fresh random 128-bit key per element, first elementsCount of that order.
    template <class Range>
    static std::vector<ElementOf<Range>> GetRandomElements(const Range& list, int elementsCount)
    {
        std::vector<ElementOf<Range>> items(std::begin(list), std::end(list));
        const int n = static_cast<int>(items.size());
        const int count = elementsCount < 0 ? 0 : (elementsCount > n ? n : elementsCount);
        std::vector<ElementOf<Range>> out;
        if (count == 0) return out;
        const std::vector<std::size_t> order = RandomOrder(items.size());
        out.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) out.push_back(items[order[static_cast<std::size_t>(i)]]);
        return out;
    }

    /// A random one of the distinct values of list that are not in exclude (equality by
    /// value); the default value when none is left.
    template <class Range, class Exclude>
    static ElementOf<Range> GetRandomElement(const Range& list, const Exclude& exclude)
    {
        std::vector<ElementOf<Range>> left;
        for (const auto& v : list) {
            bool skip = false;
            for (const auto& x : exclude)
                if (x == v) {
                    skip = true;
                    break;
                }
            for (const auto& l : left)
                if (l == v) {
                    skip = true;
                    break;
                }
            if (!skip) left.push_back(v);
        }
        if (left.empty()) return ElementOf<Range>{};
        return left[RandomOrder(left.size()).front()];
    }

    /// True for none and for a collection without elements.
    template <class Range>
    static bool IsNullOrEmpty(const Range* enumerable)
    {
        return !enumerable || IsNullOrEmpty(*enumerable);
    }
    template <class Range>
    static bool IsNullOrEmpty(const Range& enumerable)
    {
        return std::begin(enumerable) == std::end(enumerable);
    }

    /// The generator behind Shuffle. Its numbers come from engine::Random, so reseeding the
    /// engine source reproduces every shuffle.
    class Rng
    {
    public:
        /// Uniform integer in [0, maxExclusive); 0 for an empty range.
        int Next(int maxExclusive) { return engine::Random::Range(0, maxExclusive); }
    };
    static Rng& rng()
    {
        static Rng r;
        return r;
    }

    /// In-place Fisher-Yates shuffle with rng; lists of 0 or 1 element draw nothing.
    template <class List>
    static void Shuffle(List& list)
    {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = rng().Next(n);
            --n;
            using std::swap;
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }

    /// Sets the layer of obj and of everything below it, inactive objects included.
    static void SetLayerRecursively(engine::SceneObject* obj, int layerNumber);
    static void SetLayerRecursively(engine::SceneObject& obj, int layerNumber)
    {
        SetLayerRecursively(&obj, layerNumber);
    }

    /// True when a uniform random number between 0 and 99.99 is below percent.
    static bool RandomPercentage(float percent);

    static double ToRadians(double val);
    static float ToRadians(float val);

    /// Adds key to curve; a key already at the same time is overwritten instead. Returns 1
    /// when a key was overwritten, otherwise 0. Curve is engine::AnimationCurve (or any curve
    /// with Keys() and a constructor from its keys, which keeps them in time order).
    template <class Curve, class Key>
    static int AddOrEditKeyFrame(Curve& curve, const Key& key)
    {
        std::vector<Key> keys(curve.Keys().begin(), curve.Keys().end());
        auto same = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.time == key.time; });
        const int edited = same != keys.end() ? 1 : 0;
        if (edited)
            *same = key;
        else
            keys.push_back(key);
        curve = Curve(std::move(keys));
        return edited;
    }

private:
    // Positions 0..n-1 ordered by a fresh 128-bit random key each (ties keep position order).
    static std::vector<std::size_t> RandomOrder(std::size_t n);
};
} // namespace Ravo
