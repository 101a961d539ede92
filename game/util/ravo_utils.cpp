#include "game/util/ravo_utils.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace Ravo
{
std::vector<std::size_t> RavoUtils::RandomOrder(std::size_t n)
{
    struct Key
    {
        uint64_t hi, lo;
        std::size_t pos;
    };
    std::vector<Key> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const uint64_t hi = engine::Random::NextU64();
        const uint64_t lo = engine::Random::NextU64();
        keys[i] = {hi, lo, i};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.hi != b.hi) return a.hi < b.hi;
        if (a.lo != b.lo) return a.lo < b.lo;
        return a.pos < b.pos;
    });
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = keys[i].pos;
    return order;
}

namespace
{
void SetLayerBelow(engine::SceneObject& obj, int layer)
{
    obj.SetLayer(layer);
    for (engine::Transform* c : obj.transform().Children()) SetLayerBelow(c->Object(), layer);
}
} // namespace

void RavoUtils::SetLayerRecursively(engine::SceneObject* obj, int layerNumber)
{
    if (!obj) return;
    if (layerNumber < 0 || layerNumber > 31) {
        engine::Log::Errorf("SetLayerRecursively: layer {} of '{}' is outside 0..31", layerNumber, obj->Name());
        return;
    }
    SetLayerBelow(*obj, layerNumber);
}

bool RavoUtils::RandomPercentage(float percent) { return engine::Random::Range(0.f, 99.99f) < percent; }

double RavoUtils::ToRadians(double val) { return val * 3.14159265358979323846 / 180.0; }

float RavoUtils::ToRadians(float val) { return val * 3.14159265358979f / 180.f; }
} // namespace Ravo
