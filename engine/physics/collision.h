#pragma once
// What a contact or a query hands to game code. Pointers are valid during the callback (or
// until the next change of the world, for query results); keep a Ref<> to hold on to them.
#include <array>

#include "engine/core/math.h"

namespace engine
{
class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint
{
    Vector3 point{0.f};   ///< world position, midway between the two surfaces
    Vector3 normal{0.f};  ///< unit, pointing from the other collider towards this one
    float separation = 0; ///< negative while the two overlap
};

/// Passed to Component::OnCollisionEnter on both objects, each from its own side.
struct Collision
{
    Collider* collider = nullptr;      ///< the other collider
    Rigidbody* rigidbody = nullptr;    ///< the other collider's body; null for a static collider
    SceneObject* gameObject = nullptr; ///< the other collider's object
    Collider* thisCollider = nullptr;  ///< this side's collider
    /// Other body's velocity minus this body's, just before the step that made the contact.
    Vector3 relativeVelocity{0.f};
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};

    const ContactPoint& GetContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

struct RaycastHit
{
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; ///< the collider's body, null for a static collider
};

/// Whether queries report trigger colliders.
enum class QueryTriggers
{
    Collide,
    Ignore
};
} // namespace engine
