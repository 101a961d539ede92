#pragma once
// Bullet-side state of the physics module; not for game code.
#include <array>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine
{
class Transform;

namespace physics_detail
{
inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

/// Solid contacts count from this separation (Bullet keeps points a little apart at rest).
constexpr float kContactOffset = 0.01f;

/// What a Bullet collision object stands for; its user pointer points here.
struct ObjectTag
{
    Collider* collider = nullptr; ///< a collider with an object of its own (static or trigger)
    Rigidbody* body = nullptr;    ///< the body this object is (compound) or follows (trigger)
    bool trigger = false;
};

inline const ObjectTag* TagOf(const btCollisionObject* o)
{
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

enum class Placement : uint8_t
{
    None,    ///< not in the simulation yet
    Own,     ///< its own collision object: static, or a trigger (following its body if any)
    Compound ///< a child shape of its body's compound
};

struct ColliderState
{
    explicit ColliderState(Collider& c) { tag.collider = &c; }
    std::unique_ptr<btConvexInternalShape> shape; ///< unit shape scaled to the world size
    std::unique_ptr<btCollisionObject> object;    ///< made for Placement::Own
    ObjectTag tag;
    ColliderShape desc; ///< the fields' shape last applied
    bool hasShape = false;
    btVector3 scaling{1, 1, 1}; ///< applied local scaling of the unit shape
    Rigidbody* owner = nullptr; ///< resolved body; null for a static collider
    Placement placement = Placement::None;
    bool trigger = false; ///< trigger flag as placed
    bool inWorld = false; ///< own object added to the Bullet world
    int layer = -1;       ///< layer of the own object's filter
    uint32_t filterEpoch = 0;
    int childIndex = -1;               ///< index in the owner's compound
    uint32_t poseVersion = 0;          ///< transform version last taken
    uint32_t resolveEpoch = 0;         ///< body epoch of the last owner look-up
    const Transform* parent = nullptr; ///< hierarchy at the last look-up
    const Transform* root = nullptr;
    float friction = -1, bounciness = -1;
    bool registered = false;
    bool awake = false; ///< own object active for the coming step because it moved or arrived
};

struct BodyState
{
    std::unique_ptr<btRigidBody> body;
    /// The body's solid colliders as children; the body's shape, unless it is direct. A direct
    /// body keeps it too, for the mass and for the children's poses.
    std::unique_ptr<btCompoundShape> compound;
    ObjectTag tag;
    std::vector<Collider*> solids; ///< compound children, in index order
    /// One solid collider on the body's own object: its shape is the body's shape, and Bullet's
    /// body sits at the collider's centre (offset from the object, in the body's frame; only
    /// with every rotation frozen unless it is zero). Saves Bullet the compound per contact.
    bool direct = false;
    btVector3 offset{0, 0, 0};
    bool registered = false;
    bool inWorld = false;
    bool rebuild = true;    ///< shape, type or filter must be set up anew (out of the world)
    bool kinematic = false; ///< as set up in Bullet
    bool firstAdd = true;
    bool sleepRequested = false; ///< Sleep() or WakeUp() while out of the world, applied on entry
    bool wakeRequested = false;
    bool massDirty = true;
    int layer = -1;
    uint32_t filterEpoch = 0;
    float mass = -1, drag = -1, angularDrag = -1, dampingDt = 0;
    float linearKeep = 1, angularKeep = 1; ///< velocity kept per step after drag
    int constraints = -1;
    int gravity = -1; ///< 0/1 as applied
    uint32_t poseVersion = 0;
    bool activeBeforeStep = false;
    btVector3 velocityBeforeStep{0, 0, 0};
};

struct Access
{
    static ColliderState& Of(Collider& c) { return *c.state_; }
    static BodyState& Of(Rigidbody& b) { return *b.state_; }
};

/// The collider a Bullet object's contact or hit stands for; childIndex is the compound child.
inline Collider* ColliderOf(const ObjectTag* tag, int childIndex)
{
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body) return nullptr;
    const BodyState& s = Access::Of(*tag->body);
    if (s.direct) return s.solids.size() == 1 ? s.solids.front() : nullptr;
    return childIndex >= 0 && childIndex < static_cast<int>(s.solids.size()) ? s.solids[childIndex] : nullptr;
}

/// Whether ColliderOf(tag, i) is the same collider for every child index i.
inline bool SingleColliderOf(const ObjectTag* tag)
{
    return tag->collider || !tag->body || Access::Of(*tag->body).direct;
}

/// Two colliders touching after a step; a < b by instance id.
struct ContactPair
{
    int64_t idA = 0, idB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    const btPersistentManifold* manifold = nullptr; ///< of the last step, to read a new pair's contacts
    bool trigger = false;
    bool aIsBody0 = true;
    bool toldA = false, toldB = false; ///< each side has had its enter, so it is owed an exit

    bool SameKey(const ContactPair& o) const { return idA == o.idA && idB == o.idB && trigger == o.trigger; }
    bool operator<(const ContactPair& o) const
    {
        if (idA != o.idA) return idA < o.idA;
        if (idB != o.idB) return idB < o.idB;
        return trigger < o.trigger;
    }
};

enum class EventKind : uint8_t
{
    TriggerEnter,
    TriggerExit,
    CollisionEnter
};

struct ContactEvent
{
    EventKind kind = EventKind::TriggerEnter;
    Ref<Collider> a, b;
    ContactPair pair;
    // Collisions only: contacts with normals from b towards a, and the bodies' velocities.
    int count = 0;
    std::array<ContactPoint, 4> contacts{};
    Vector3 velA{0.f}, velB{0.f};
};
} // namespace physics_detail

struct PhysicsSystem::Impl
{
    explicit Impl(World& w);
    ~Impl();

    World& world;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btEmptyShape> emptyShape;

    PhysicsLayers layers;
    Vector3 gravity{0.f, -9.81f, 0.f};
    std::vector<Collider*> colliders; ///< registered, in registration order
    std::vector<Rigidbody*> bodies;
    std::vector<physics_detail::ContactPair> pairs, nextPairs; ///< sorted by key
    /// The last step's pairs in the order its manifolds gave them, before sorting; pairsEdited
    /// when pairs lost one outside the step's collection since.
    std::vector<physics_detail::ContactPair> lastFound;
    bool pairsEdited = false;
    std::vector<physics_detail::ContactEvent> events;
    std::vector<Ref<Collider>> awakeObjects; ///< own objects to put back to rest after the step
    uint32_t bodyEpoch = 1;                  ///< bumped when a body comes or goes: owners are looked up again
    uint32_t filterEpoch = 1;                ///< bumped when the layer matrix changes
    float dampingDt = 0.02f;
    bool shuttingDown = false;
    bool dirty = true; ///< something registered or left since the last sync

    // Sync (physics_system.cpp).
    void Sync();
    void SyncBody(Rigidbody& b);
    void SyncCollider(Collider& c);
    void RebuildBody(Rigidbody& b);
    void UpdateCompoundChildren(Rigidbody& b, bool force);
    void ApplyMass(Rigidbody& b);
    void Detach(Collider& c);
    void Attach(Collider& c);
    Rigidbody* ResolveOwner(Collider& c) const;
    bool UpdateShape(Collider& c, const Vector3& lossyScale);
    void RemoveBodyFromWorld(Rigidbody& b);
    void RemoveObjectFromWorld(Collider& c);
    void Wake(Collider& c);
    void Step(float dt);
    void WriteBack();

    // Contacts (physics_events.cpp).
    void CollectContacts();
    void DispatchEvents();
    void ExitPairsOf(Collider& c);
    void Deliver(const physics_detail::ContactEvent& e);
};
} // namespace engine
