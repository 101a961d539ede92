#pragma once
// Copies of prefabs and of live hierarchies. Each copy is built inside one world batch:
// Awake and OnEnable run after the whole copy exists with every field and reference set.
#include <type_traits>
#include <vector>

#include "engine/core/math.h"

namespace engine
{
class Component;
class Prefab;
class SceneObject;
class Transform;
class World;

/// A copy of the prefab's root (and its tree) under parent, with the prefab's local pose.
/// It joins the unit being loaded, parent's unit, or the active unit.
SceneObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
/// As above, then placed at a world position and rotation.
SceneObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
/// Every top-level node of a prefab or scene file into world (the unit loader uses this).
std::vector<SceneObject*> InstantiateAll(const Prefab& prefab, World& world, Transform* parent = nullptr);

/// A copy of a live hierarchy through the registered fields: references to objects or
/// components inside the copied tree point at their copies, references outside stay.
/// Without a parent the copy takes the original's world pose; with one, its local pose.
/// Components of unregistered types cannot be copied: an error names the type, and the
/// copy goes on without them.
SceneObject& Instantiate(SceneObject& original, Transform* parent = nullptr);
/// Copies original's object (and tree); returns the copy of original itself.
Component* InstantiateComponent(Component& original, Transform* parent = nullptr);

template <class C>
requires std::is_base_of_v<Component, C> C* Instantiate(C& original, Transform* parent = nullptr)
{
    // The copy is of original's dynamic type.
    return static_cast<C*>(InstantiateComponent(original, parent));
}
} // namespace engine
