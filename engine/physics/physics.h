#pragma once
// Shorthands for game code: the physics of the current world, as in Physics::Raycast(...).
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::Physics
{
inline PhysicsSystem& System() { return World::Get().System<PhysicsSystem>(); }

inline bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Collide)
{
    return System().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
inline std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide)
{
    return System().OverlapSphere(center, radius, layerMask, triggers);
}
inline std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                         const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                                         uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide)
{
    return System().OverlapBox(center, halfExtents, rotation, layerMask, triggers);
}
inline Vector3 Gravity() { return System().Gravity(); }
inline void SetGravity(const Vector3& g) { System().SetGravity(g); }
inline void IgnoreLayerCollision(int a, int b, bool ignore = true) { System().IgnoreLayerCollision(a, b, ignore); }
} // namespace engine::Physics
