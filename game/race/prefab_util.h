#pragma once
// Small helpers for content templates: what a prefab's root carries.
#include "engine/assets/prefab.h"

/// The component of type T on the prefab's root node (its prototype), or null.
template <class T>
const T* PrefabRootComponent(const engine::Prefab& prefab)
{
    if (prefab.Roots().empty()) return nullptr;
    const engine::Prefab::Node& root = prefab.Nodes()[static_cast<std::size_t>(prefab.Roots().front())];
    for (const auto& slot : root.components)
        if (const T* c = dynamic_cast<const T*>(slot.proto.get())) return c;
    return nullptr;
}
