#pragma once
// A simulated body. Dynamic bodies move under gravity, forces and contacts and write their
// pose back to the transform after each physics step; kinematic bodies follow their transform
// and push dynamic ones. The body's colliders are those on its object and on children
// without a body of their own. Settings take effect at the next physics step.
//
//   auto& rb = obj.AddComponent<engine::Rigidbody>();
//   rb.SetConstraints(engine::RigidbodyConstraints::FreezeRotation); // stays upright
//   obj.AddComponent<engine::BoxCollider>().SetSize({4, 2, 2});
//   rb.SetVelocity({20, rb.Velocity().y, 0});
//   rb.AddForce({-700, 0, 0});                                        // over one step
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine
{
class ComponentRegistry;
void RegisterPhysicsComponents(ComponentRegistry& registry);

namespace physics_detail
{
struct BodyState;
struct Access;
} // namespace physics_detail

enum class ForceMode
{
    Force,         ///< newtons, spread over the next step: Δv = F / m · dt
    Acceleration,  ///< units/s², over the next step, whatever the mass: Δv = a · dt
    Impulse,       ///< at once: Δv = F / m
    VelocityChange ///< at once: Δv = F
};

/// Axes a body may not move along or turn about (flags).
enum class RigidbodyConstraints : int
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags)
{
    return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

class Rigidbody final : public Component
{
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; } ///< kg
    void SetMass(float kg) { mass_ = kg; }
    /// Linear drag per second: each step v *= max(0, 1 - drag · dt).
    float Drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d; }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d; }
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool g) { useGravity_ = g; }
    bool IsKinematic() const { return isKinematic_; }
    /// Switching to dynamic starts the body at rest.
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c) { constraints_ = c; }
    bool FreezeRotation() const { return HasAny(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);
    /// The body is put to sleep when it first enters the world (pieces resting until hit).
    bool StartAsleep() const { return startAsleep_; }
    void SetStartAsleep(bool asleep) { startAsleep_ = asleep; }

    /// units/s. A kinematic body reads the velocity of its last move and ignores writes.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const; ///< radians/s
    void SetAngularVelocity(const Vector3& w);
    /// Ignored by kinematic bodies; wakes a sleeping one.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    /// Stops the body until a force, a velocity write or a contact with a moving body wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

private:
    friend class PhysicsSystem;
    friend struct physics_detail::Access;
    friend void RegisterPhysicsComponents(ComponentRegistry& registry);

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool startAsleep_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    std::unique_ptr<physics_detail::BodyState> state_;
};
} // namespace engine
