#pragma once
// A pool of copies of one template object: Spawn hands back a despawned one or makes a new
// copy (Instantiate); neither activates nor positions it. T is SceneObject or a component
// type (the copy of the template's object is made, and its T returned).
#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace Ravo
{
template <class T>
class ObjectPool
{
    static_assert(std::is_same_v<T, engine::SceneObject> || std::is_base_of_v<engine::Component, T>,
                  "pools hold scene objects or components");

public:
    ObjectPool() = default;
    ObjectPool(T* prefab, int capacity) { Init(prefab, capacity); }

    /// The template to copy and room for capacity pooled objects.
    void Init(T* prefab, int capacity)
    {
        this->prefab = prefab;
        inactive.clear();
        inactive.reserve(capacity > 0 ? static_cast<std::size_t>(capacity) : 0);
    }

    /// A pooled object when one is waiting, else a new copy of the template (null, with an
    /// error, once the template is gone).
    T* Spawn()
    {
        // Pooled objects may have been destroyed since (a unit unloaded): those are dropped.
        while (!inactive.empty()) {
            T* obj = inactive.back().Get();
            inactive.pop_back();
            if (Usable(obj)) return obj;
        }
        T* templ = prefab.Get();
        if (!Usable(templ)) {
            engine::Log::Error("[ObjectPool] the template object is gone; nothing to spawn");
            return nullptr;
        }
        if constexpr (std::is_same_v<T, engine::SceneObject>)
            return &engine::Instantiate(*templ);
        else
            return engine::Instantiate(*templ);
    }

    /// Keeps obj for a later Spawn; it is not deactivated. None, destroyed objects and one
    /// already waiting in the pool are ignored.
    void Despawn(T* obj)
    {
        if (!Usable(obj)) return;
        if (std::any_of(inactive.begin(), inactive.end(), [&](const engine::Ref<T>& r) { return r.Get() == obj; }))
            return;
        inactive.push_back(obj);
    }

    std::size_t InactiveCount() const { return inactive.size(); }
    T* Prefab() const { return prefab.Get(); }

private:
    static bool Usable(const T* obj)
    {
        if (!obj || obj->IsDestroying()) return false;
        if constexpr (!std::is_same_v<T, engine::SceneObject>)
            if (obj->gameObject().IsDestroying()) return false;
        return true;
    }

    std::vector<engine::Ref<T>> inactive; ///< a stack: the last despawned comes out first
    engine::Ref<T> prefab;
};
} // namespace Ravo
