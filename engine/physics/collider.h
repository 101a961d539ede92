#pragma once
// Base of the colliders: a volume in the object's local space that follows the object's
// world pose and (lossy) scale. On an object with a Rigidbody, or below one, it is part of
// that body; otherwise it is static and follows its transform when code moves it. A trigger
// reports OnTriggerEnter/Exit instead of colliding. Disabling the component, deactivating
// its object or destroying it takes it out of the world (reporting trigger exits).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine
{
class ComponentRegistry;
class Rigidbody;
void RegisterPhysicsComponents(ComponentRegistry& registry);

namespace physics_detail
{
struct ColliderState;
struct Access;
} // namespace physics_detail

/// The unscaled shape a collider's fields describe.
struct ColliderShape
{
    enum class Kind : uint8_t
    {
        Box,
        Sphere,
        Capsule
    };
    Kind kind = Kind::Box;
    int axis = 1;                ///< capsule direction: 0 x, 1 y, 2 z
    Vector3 size{1.f, 1.f, 1.f}; ///< box: full size; sphere: radius in x; capsule: radius in x, height in y
    bool operator==(const ColliderShape& o) const { return kind == o.kind && axis == o.axis && size == o.size; }
};

class Collider : public Component
{
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    /// Centre of the volume in the object's local space (scaled with the object).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; }
    /// 0..1; two colliders' frictions combine as their geometric mean (a body uses its first solid collider's).
    float Friction() const { return friction_; }
    void SetFriction(float f) { friction_ = f; }
    /// 0..1, combined like friction.
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float b) { bounciness_ = b; }

    /// The enabled body on this object or the nearest parent that has one; null when static.
    Rigidbody* AttachedRigidbody() const;

    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

protected:
    Collider();

private:
    friend class PhysicsSystem;
    friend struct physics_detail::Access;
    friend void RegisterPhysicsComponents(ComponentRegistry& registry);

    Vector3 center_{0.f, 0.f, 0.f};
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.f;
    std::unique_ptr<physics_detail::ColliderState> state_;
};
} // namespace engine
