/*
 * Keeps a body's settings in plain fields and its motion in a Bullet body held by state_.
 * Velocity, force and torque writes go straight to the Bullet body after frozen axes are dropped,
 * and return early for a kinematic body. Enabling registers the component with PhysicsSystem and
 * disabling unregisters it. Sleep and WakeUp called outside the world leave requests in state_,
 * which IsSleeping reads back.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine
{
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace
{
// Multiplied into a vector, it zeroes the frozen axes: FreezePositionY gives (1, 0, 1), so a
// velocity of (3, 5, 0) becomes (3, 0, 0).
btVector3 LinearFactor(RigidbodyConstraints c)
{
    return btVector3(HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                     HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                     HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f);
}

btVector3 AngularFactor(RigidbodyConstraints c)
{
    return btVector3(HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                     HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                     HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f);
}
} // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<physics_detail::BodyState>())
{
    // A mass above zero keeps Bullet from flagging the new body as static; it has no motion state
    // or shape yet.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, nullptr, btVector3(0, 0, 0));
    state_->body = std::make_unique<btRigidBody>(info);
    state_->body->setUserPointer(&state_->tag);
    // Unity-like sleep: below about 0.1 units/s (and rad/s) for a while.
    state_->body->setSleepingThresholds(0.1f, 0.1f);
    state_->tag.body = this;
    // Room for its colliders now, while the object is being made: joining the world later (a
    // stocked obstacle laid, a trigger turned solid) allocates nothing.
    state_->solids.reserve(4);
}

// Defaulted here because the header only forward-declares BodyState, and unique_ptr needs the
// complete type to delete it.
Rigidbody::~Rigidbody() = default;

void Rigidbody::SetIsKinematic(bool kinematic)
{
    // Without this return, a repeated SetIsKinematic(false) would stop a moving dynamic body.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (!kinematic) {
        state_->body->setLinearVelocity(btVector3(0, 0, 0));
        state_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    const int rot = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    const int c = static_cast<int>(constraints_);
    // Works on all three rotation bits together: 4 becomes 4 | 112 = 116, and unfreezing gives 4
    // again. Unfreezing also clears an axis that was frozen singly.
    constraints_ = static_cast<RigidbodyConstraints>(freeze ? (c | rot) : (c & ~rot));
}

Vector3 Rigidbody::Velocity() const { return FromBt(state_->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& v)
{
    if (isKinematic_) return;
    const btVector3 bv = ToBt(v) * LinearFactor(constraints_);
    state_->body->setLinearVelocity(bv);
    // Writing a zero velocity leaves a sleeping body asleep.
    if (!bv.fuzzyZero()) WakeUp();
}

Vector3 Rigidbody::AngularVelocity() const { return FromBt(state_->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vector3& w)
{
    if (isKinematic_) return;
    const btVector3 bw = ToBt(w) * AngularFactor(constraints_);
    state_->body->setAngularVelocity(bw);
    if (!bw.fuzzyZero()) WakeUp();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    if (isKinematic_) return;
    btRigidBody& b = *state_->body;
    const btVector3 f = ToBt(force) * LinearFactor(constraints_);
    // Keeps the impulse division finite: a mass of zero or below counts as 1e-6.
    const float mass = mass_ > 1e-6f ? mass_ : 1e-6f;
    switch (mode) {
    case ForceMode::Force: b.applyCentralForce(f); break;
    // Scaled by mass because Bullet divides accumulated forces by it during the step.
    case ForceMode::Acceleration: b.applyCentralForce(f * mass); break;
    case ForceMode::Impulse: b.setLinearVelocity(b.getLinearVelocity() + f / mass); break;
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f); break;
    }
    WakeUp();
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (isKinematic_) return;
    btRigidBody& b = *state_->body;
    const btVector3 t = ToBt(torque) * AngularFactor(constraints_);
    switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    // Added at once as one step's worth, bypassing the inertia tensor: 10 rad/s² at a 0.02 s step
    // adds 0.2 rad/s.
    case ForceMode::Acceleration: b.setAngularVelocity(b.getAngularVelocity() + t * Time::FixedDeltaTime()); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t); break;
    }
    WakeUp();
}

void Rigidbody::Sleep()
{
    auto& s = *state_;
    if (!s.inWorld) {
        s.sleepRequested = true;
        s.wakeRequested = false;
        return;
    }
    if (s.kinematic) return;
    s.body->setLinearVelocity(btVector3(0, 0, 0));
    s.body->setAngularVelocity(btVector3(0, 0, 0));
    // Drops forces gathered since the last step, so they cannot move the body once it wakes.
    s.body->clearForces();
    s.body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp()
{
    auto& s = *state_;
    // The two flags exclude each other, so the latest call before entering the world wins.
    if (!s.inWorld) {
        s.sleepRequested = false;
        s.wakeRequested = true;
    }
    s.body->activate(true);
}

bool Rigidbody::IsSleeping() const
{
    const auto& s = *state_;
    if (isKinematic_) return false;
    // Outside the world the answer is a forecast: an explicit request counts, and startAsleep_
    // counts before the first entry unless WakeUp was called.
    if (!s.inWorld) return s.sleepRequested || (s.firstAdd && startAsleep_ && !s.wakeRequested);
    return s.body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() { world().System<PhysicsSystem>().Register(*this); }

void Rigidbody::OnDisable()
{
    // FindSystem, unlike System, does not create the physics system just to leave it.
    if (auto* s = world().FindSystem<PhysicsSystem>()) s->Unregister(*this);
}

void Rigidbody::OnApplicationQuit()
{
    if (auto* s = world().FindSystem<PhysicsSystem>()) s->BeginShutdown();
}
} // namespace engine
