#pragma once
// Finding live components by C++ type across a world, as World::FindObjectOfType<T>() and
// World::FindObjectsOfType<T>(): a scan of every component, so for start-up, tools and tests,
// not for every frame.
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine
{
template <class T>
T* World::FindObjectOfType(bool includeInactive) const
{
    for (Component* c : components_)
        if (c && !c->IsDestroying())
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->gameObject().ActiveInHierarchy())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> out;
    for (Component* c : components_)
        if (c && !c->IsDestroying())
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->gameObject().ActiveInHierarchy()))
                out.push_back(t);
    return out;
}
} // namespace engine
