#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_settings.h"

namespace engine
{
using namespace physics_detail;

namespace
{
/// Layer matrix first; then a pair needs a body on one side, and two solid colliders a dynamic body.
struct OverlapFilter final : btOverlapFilterCallback
{
    static bool Dynamic(const ObjectTag& t) { return t.body && !Access::Of(*t.body).kinematic; }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const ObjectTag* t0 = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* t1 = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!t0 || !t1) return true;
        if (t0->body && t0->body == t1->body) return false; // one body's own colliders
        if (t0->trigger || t1->trigger) return t0->body || t1->body;
        return Dynamic(*t0) || Dynamic(*t1);
    }
};

/// Bullet's world, with three changes to the motion prediction: sleeping bodies are skipped
/// (Bullet integrates them all), drag is Unity's, v *= max(0, 1 - drag · dt), instead of
/// Bullet's damping with pow() per body and step, and the motion is not predicted a second time
/// for fast-motion sweeps no body asks for.
class DynamicsWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar dt) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            if (const ObjectTag* tag = TagOf(body); tag && tag->body) {
                const BodyState& s = Access::Of(*tag->body);
                if (s.linearKeep != 1.f) body->setLinearVelocity(body->getLinearVelocity() * s.linearKeep);
                if (s.angularKeep != 1.f) body->setAngularVelocity(body->getAngularVelocity() * s.angularKeep);
            }
            body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
        }
    }

    /// Bullet predicts every moving body's motion once more here only to see whether it sweeps
    /// for fast motion; a body sweeps only with a motion threshold set, and none has one.
    void createPredictiveContacts(btScalar dt) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
                btDiscreteDynamicsWorld::createPredictiveContacts(dt);
                return;
            }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
    }
};

/// The state of a body whose shape Bullet has directly (not as a compound); null otherwise.
const BodyState* DirectBodyOf(const btCollisionObject* o)
{
    const ObjectTag* t = TagOf(o);
    if (!t || t->collider || !t->body) return nullptr;
    const BodyState& s = Access::Of(*t->body);
    return s.direct ? &s : nullptr;
}

/// A body's own Bullet object (not a static or trigger object of a collider).
bool IsBodyObject(const btCollisionObject* o)
{
    const ObjectTag* t = TagOf(o);
    return t && !t->collider && t->body;
}

/// A direct body meets others as its compound did: its contacts are made only while the
/// shapes' own bounds overlap (a broadphase pair alone is not enough) and dropped with the
/// manifold once they part, its points are brought up to date before new ones are sought, and
/// the two sides come in the compound's order, so that contacts and the solver's results stay
/// the compound's.
void DirectNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!DirectBodyOf(o0) && !DirectBodyOf(o1)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(o0, o1)) return;
    // Between two bodies the pair's second one comes first, as two compounds had it; against a
    // static or trigger object the pair's order stands.
    if (IsBodyObject(o0) && IsBodyObject(o1)) std::swap(o0, o1);
    btVector3 min0, max0, min1, max1;
    o0->getCollisionShape()->getAabb(o0->getWorldTransform(), min0, max0);
    o1->getCollisionShape()->getAabb(o1->getWorldTransform(), min1, max1);
    if (!TestAabbAgainstAabb2(min0, max0, min1, max1)) {
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    const btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    btManifoldResult result(&w0, &w1);
    if (pair.m_algorithm) {
        // As the compound does, the points are brought up to date before new ones are sought.
        static thread_local btManifoldArray manifolds;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m)
            if (manifolds[m]->getNumContacts()) {
                result.setPersistentManifold(manifolds[m]);
                result.refreshContactPoints();
            }
        result.setPersistentManifold(nullptr);
    } else {
        pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!pair.m_algorithm) return;
    }
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
}

/// Contacts of a direct body keep points as far as its compound would have.
class Dispatcher final : public btCollisionDispatcher
{
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override
    {
        btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
        const BodyState* d0 = DirectBodyOf(b0);
        const BodyState* d1 = DirectBodyOf(b1);
        if ((d0 || d1) && (getDispatcherFlags() & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD))
            m->setContactBreakingThreshold(std::min(Threshold(b0, d0), Threshold(b1, d1)));
        return m;
    }

private:
    static float Threshold(const btCollisionObject* o, const BodyState* direct)
    {
        const btCollisionShape* shape = direct ? direct->compound.get() : o->getCollisionShape();
        return shape->getContactBreakingThreshold(gContactBreakingThreshold);
    }
};

const Transform* RootOf(const Transform& t)
{
    const Transform* r = &t;
    while (r->Parent()) r = r->Parent();
    return r;
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

/// World pose of a collider's volume: the object's pose moved to the scaled centre.
btTransform WorldPoseOf(const Collider& c)
{
    const Transform& t = c.transform();
    return btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(c.Center())));
}

/// Pose of a collider relative to the body it belongs to.
btTransform ChildPoseOf(const Rigidbody& b, const Collider& c)
{
    if (&c.gameObject() == &b.gameObject())
        return btTransform(btQuaternion::getIdentity(), ToBt(c.Center() * c.transform().LossyScale()));
    return PoseOf(b.transform()).inverseTimes(WorldPoseOf(c));
}

float AtLeast(float v, float min) { return v > min ? v : min; } // NaN gives min

bool IsZero(const btVector3& v) { return v.x() == 0.f && v.y() == 0.f && v.z() == 0.f; }

/// Bullet's pose of a body whose object stands at objectPose.
btTransform BodyPoseFrom(const BodyState& s, const btTransform& objectPose)
{
    if (!s.direct || IsZero(s.offset)) return objectPose;
    return btTransform(objectPose.getBasis(), objectPose.getOrigin() + objectPose.getBasis() * s.offset);
}

/// The object's pose under a body Bullet has at bodyPose.
btTransform ObjectPoseFrom(const BodyState& s, const btTransform& bodyPose)
{
    if (!s.direct || IsZero(s.offset)) return bodyPose;
    return btTransform(bodyPose.getBasis(), bodyPose.getOrigin() - bodyPose.getBasis() * s.offset);
}

bool AllRotationFrozen(const Rigidbody& b)
{
    const RigidbodyConstraints c = b.Constraints();
    return HasAny(c, RigidbodyConstraints::FreezeRotationX) && HasAny(c, RigidbodyConstraints::FreezeRotationY) &&
           HasAny(c, RigidbodyConstraints::FreezeRotationZ);
}

std::unique_ptr<btConvexInternalShape> MakeUnitShape(const ColliderShape& d, const Collider& c)
{
    switch (d.kind) {
    case ColliderShape::Kind::Box: return std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(1.f);
    case ColliderShape::Kind::Capsule: break;
    }
    switch (d.axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(1.f, 1.f);
    case 1: return std::make_unique<btCapsuleShape>(1.f, 1.f);
    case 2: return std::make_unique<btCapsuleShapeZ>(1.f, 1.f);
    default:
        Log::Errorf("CapsuleCollider on '{}': direction {} is not 0, 1 or 2; using 1 (y)", c.gameObject().Name(),
                    d.axis);
        return std::make_unique<btCapsuleShape>(1.f, 1.f);
    }
}

/// A body resting on a level road of separate boxes must not catch the next box's top edge: the
/// box-box test then reports a sideways contact at the seam (the shallowest way out), and the
/// solver stops the body dead. Static boxes ask for this callback; a sideways contact on one whose
/// top lies at most kLedgeStep above the other shape's lowest point is turned into a contact with
/// that top, so the body rides over the seam. Anything standing higher is a real wall.
constexpr float kLedgeStep = 0.1f;

bool IsLedgeBox(const btCollisionObjectWrapper* w)
{
    const btCollisionObject* o = w->getCollisionObject();
    return o->isStaticObject() && (o->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) &&
           w->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

bool SmoothLedgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* wA, int, int,
                        const btCollisionObjectWrapper* wB, int, int)
{
    const bool boxIsB = IsLedgeBox(wB);
    if (!boxIsB && !IsLedgeBox(wA)) return false;
    const btCollisionObjectWrapper* box = boxIsB ? wB : wA;
    const btCollisionObjectWrapper* other = boxIsB ? wA : wB;
    if (other->getCollisionObject()->isStaticOrKinematicObject()) return false;
    const btVector3 up(0, 1, 0);
    const btVector3 boxToOther = boxIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (std::abs(boxToOther.dot(up)) > 0.7f) return false; // already a floor or ceiling contact

    // The box's top face: one of its axes must stand (nearly) upright.
    const btTransform& bt = box->getWorldTransform();
    const btMatrix3x3& basis = bt.getBasis();
    const btVector3 half = static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin();
    const btVector3 heightShare(std::abs(basis[1][0]), std::abs(basis[1][1]), std::abs(basis[1][2]));
    if (heightShare[heightShare.maxAxis()] < 0.98f) return false;
    const float top = bt.getOrigin().y() + heightShare.dot(half);

    btVector3 lo, hi;
    other->getCollisionShape()->getAabb(other->getWorldTransform(), lo, hi);
    if (lo.y() < top - kLedgeStep) return false;

    const btVector3 at = boxIsB ? cp.m_positionWorldOnA : cp.m_positionWorldOnB;
    const btVector3 onOther(at.x(), lo.y(), at.z()), onBox(at.x(), top, at.z());
    cp.m_normalWorldOnB = boxIsB ? up : -up;
    cp.m_positionWorldOnA = boxIsB ? onOther : onBox;
    cp.m_positionWorldOnB = boxIsB ? onBox : onOther;
    cp.m_localPointA = wA->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = wB->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
    cp.m_distance1 = lo.y() - top;
    return true;
}

/// Bullet multiplies the two objects' values; the square root makes equal values combine to themselves.
float Combined(float v) { return std::sqrt(std::clamp(v, 0.f, 1.f)); }

/// Share of the velocity a drag leaves after a step of dt.
float KeepAfterDrag(float drag, float dt)
{
    if (!(drag > 0.f)) return 1.f;
    return std::max(0.f, 1.f - drag * dt);
}
} // namespace

// ---- lifetime ----

PhysicsSystem::Impl::Impl(World& w) : world(w)
{
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get());
    dispatcher->setNearCallback(&DirectNearCallback);
    auto dbvt = std::make_unique<btDbvtBroadphase>();
    // A moving object's bounds in the tree reach a quarter of its size ahead along its motion, so a
    // runner is moved in the tree every few steps instead of every step.
    dbvt->m_prediction = 0.5f;
    broadphase = std::move(dbvt);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter = std::make_unique<OverlapFilter>();
    dynamics = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    dynamics->setForceUpdateAllAabbs(false); // static objects' bounds are updated when code moves them
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    dynamics->setGravity(ToBt(gravity));
    emptyShape = std::make_unique<btEmptyShape>();
    gContactAddedCallback = &SmoothLedgeContact;
    // Room for a race's colliders and bodies: objects made inactive ahead and woken in play
    // (track laid from a stock) join without allocating.
    colliders.reserve(2048);
    bodies.reserve(1024);
    awakeObjects.reserve(256);
    pairs.reserve(256);
    nextPairs.reserve(256);
    lastFound.reserve(256);
    events.reserve(64);
}

PhysicsSystem::Impl::~Impl()
{
    // Components outliving the system (they should not) are taken out so nothing dangles.
    for (Collider* c : colliders) {
        RemoveObjectFromWorld(*c);
        Access::Of(*c).registered = false;
        Access::Of(*c).placement = Placement::None;
    }
    for (Rigidbody* b : bodies) {
        RemoveBodyFromWorld(*b);
        Access::Of(*b).registered = false;
    }
}

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world))
{
    LoadSettings(AppPaths::Asset("physics.json"));
}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::BeginShutdown() { impl_->shuttingDown = true; }

// ---- settings ----

Vector3 PhysicsSystem::Gravity() const { return impl_->gravity; }

void PhysicsSystem::SetGravity(const Vector3& g)
{
    impl_->gravity = g;
    impl_->dynamics->setGravity(ToBt(g)); // bodies without world gravity keep theirs
}

const PhysicsLayers& PhysicsSystem::Layers() const { return impl_->layers; }

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (!PhysicsLayers::Valid(a) || !PhysicsLayers::Valid(b)) {
        Log::Errorf("IgnoreLayerCollision({}, {}): layers are 0..31", a, b);
        return;
    }
    if (impl_->layers.Collides(a, b) == !ignore) return;
    impl_->layers.SetCollides(a, b, !ignore);
    ++impl_->filterEpoch;
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const { return !impl_->layers.Collides(a, b); }

void PhysicsSystem::ApplySettings(const PhysicsSettings& settings)
{
    impl_->layers = settings.layers;
    ++impl_->filterEpoch;
    SetGravity(settings.gravity);
    // Bullet keeps the sleep delay in one global; every world of this program reads the same file.
    gDeactivationTime = settings.sleepAfter;
    impl_->dynamics->getSolverInfo().m_numIterations = settings.solverIterations;
}

void PhysicsSystem::LoadSettings(const std::string& path) { ApplySettings(PhysicsSettings::Load(path)); }

std::size_t PhysicsSystem::BodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsSystem::ColliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsSystem::TouchingPairCount() const { return impl_->pairs.size(); }

// ---- registration ----

void PhysicsSystem::Register(Collider& c)
{
    auto& s = Access::Of(c);
    if (s.registered) return;
    s.registered = true;
    s.resolveEpoch = 0;
    impl_->colliders.push_back(&c);
}

void PhysicsSystem::Unregister(Collider& c)
{
    auto& s = Access::Of(c);
    if (!s.registered) return;
    impl_->Detach(c);
    s.registered = false;
    auto& list = impl_->colliders;
    list.erase(std::find(list.begin(), list.end(), &c));
    impl_->ExitPairsOf(c); // the body's object hears of it too, so the owner is dropped after
    if (!s.registered) s.owner = nullptr;
}

void PhysicsSystem::Register(Rigidbody& b)
{
    auto& s = Access::Of(b);
    if (s.registered) return;
    s.registered = true;
    s.rebuild = true;
    // Room for its colliders now, while the object is being made: a trigger turned solid in play
    // (an obstacle knocked loose) joins the body without allocating.
    if (s.solids.capacity() == 0) s.solids.reserve(4);
    if (!s.firstAdd) { // back from inactive: it starts at rest, as a new body would
        s.body->setLinearVelocity(btVector3(0, 0, 0));
        s.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    impl_->bodies.push_back(&b);
    ++impl_->bodyEpoch;
}

void PhysicsSystem::Unregister(Rigidbody& b)
{
    auto& s = Access::Of(b);
    if (!s.registered) return;
    impl_->RemoveBodyFromWorld(b);
    for (Collider* c : impl_->colliders)
        if (Access::Of(*c).owner == &b) {
            impl_->Detach(*c);
            Access::Of(*c).owner = nullptr;
        }
    s.solids.clear();
    if (s.compound)
        while (s.compound->getNumChildShapes() > 0)
            s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
    s.registered = false;
    s.rebuild = true;
    auto& list = impl_->bodies;
    list.erase(std::find(list.begin(), list.end(), &b));
    ++impl_->bodyEpoch;
}

void PhysicsSystem::ComponentDestroyed(Component& c)
{
    // Normally gone at OnDisable already; this covers any path that skipped it.
    if (auto* col = dynamic_cast<Collider*>(&c))
        Unregister(*col);
    else if (auto* rb = dynamic_cast<Rigidbody*>(&c))
        Unregister(*rb);
}

// ---- placing colliders and bodies ----

void PhysicsSystem::Impl::RemoveObjectFromWorld(Collider& c)
{
    auto& s = Access::Of(c);
    if (!s.inWorld) return;
    dynamics->removeCollisionObject(s.object.get());
    s.inWorld = false;
}

void PhysicsSystem::Impl::RemoveBodyFromWorld(Rigidbody& b)
{
    auto& s = Access::Of(b);
    s.rebuild = true;
    if (!s.inWorld) return;
    dynamics->removeRigidBody(s.body.get());
    s.inWorld = false;
}

Rigidbody* PhysicsSystem::Impl::ResolveOwner(Collider& c) const
{
    for (const Transform* t = &c.transform(); t; t = t->Parent())
        for (auto& comp : t->Object().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && Access::Of(*rb).registered) return rb;
    return nullptr;
}

bool PhysicsSystem::Impl::UpdateShape(Collider& c, const Vector3& lossyScale)
{
    auto& s = Access::Of(c);
    const Vector3 sc = glm::abs(lossyScale);
    const ColliderShape& d = s.desc;
    btVector3 scaling(1, 1, 1);
    float boxMargin = 0;
    switch (d.kind) {
    case ColliderShape::Kind::Box: {
        const Vector3 half = 0.5f * glm::abs(d.size) * sc;
        scaling = btVector3(AtLeast(half.x, 1e-3f), AtLeast(half.y, 1e-3f), AtLeast(half.z, 1e-3f));
        boxMargin = std::min(0.04f, 0.25f * std::min({scaling.x(), scaling.y(), scaling.z()}));
        break;
    }
    case ColliderShape::Kind::Sphere: {
        const float r = AtLeast(std::abs(d.size.x) * std::max({sc.x, sc.y, sc.z}), 1e-3f);
        scaling = btVector3(r, r, r);
        break;
    }
    case ColliderShape::Kind::Capsule: {
        const int a = d.axis >= 0 && d.axis <= 2 ? d.axis : 1;
        const float across = std::max(sc[(a + 1) % 3], sc[(a + 2) % 3]);
        const float r = AtLeast(std::abs(d.size.x) * across, 1e-3f);
        const float cylinder = AtLeast(std::abs(d.size.y) * sc[a] - 2.f * r, 1e-4f);
        scaling = btVector3(r, r, r);
        scaling[a] = cylinder;
        break;
    }
    }
    if (scaling.x() == s.scaling.x() && scaling.y() == s.scaling.y() && scaling.z() == s.scaling.z()) return false;
    s.shape->setLocalScaling(scaling);
    if (d.kind == ColliderShape::Kind::Box) s.shape->setMargin(boxMargin);
    s.scaling = scaling;
    return true;
}

void PhysicsSystem::Impl::Detach(Collider& c)
{
    auto& s = Access::Of(c);
    if (s.placement == Placement::Own) {
        RemoveObjectFromWorld(c);
    } else if (s.placement == Placement::Compound && s.owner) {
        auto& bs = Access::Of(*s.owner);
        RemoveBodyFromWorld(*s.owner);
        bs.solids.erase(std::remove(bs.solids.begin(), bs.solids.end(), &c), bs.solids.end());
        if (bs.compound) bs.compound->removeChildShape(s.shape.get());
    }
    s.placement = Placement::None;
    s.childIndex = -1;
}

void PhysicsSystem::Impl::Attach(Collider& c)
{
    auto& s = Access::Of(c);
    const Transform& t = c.transform();
    if (s.owner && !s.trigger) {
        auto& bs = Access::Of(*s.owner);
        RemoveBodyFromWorld(*s.owner);
        bs.solids.push_back(&c);
        s.placement = Placement::Compound;
        s.poseVersion = 0;
        return;
    }
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserPointer(&s.tag);
    }
    s.tag.body = s.owner;
    s.tag.trigger = s.trigger;
    UpdateShape(c, t.LossyScale());
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    const bool solidBox = !s.trigger && s.desc.kind == ColliderShape::Kind::Box;
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0) |
                        (solidBox ? btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK : 0));
    const btTransform pose = WorldPoseOf(c);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    s.friction = c.friction_;
    s.bounciness = c.bounciness_;
    o.setFriction(Combined(s.friction));
    o.setRestitution(Combined(s.bounciness));
    s.layer = c.gameObject().Layer();
    s.filterEpoch = filterEpoch;
    dynamics->addCollisionObject(&o, static_cast<int>(1u << s.layer), static_cast<int>(layers.Mask(s.layer)));
    s.inWorld = true;
    s.placement = Placement::Own;
    s.poseVersion = t.Version();
    Wake(c);
}

// An own object rests (Bullet skips it against sleeping bodies, whose contacts with it stay as
// they were) except in a step after it arrived or moved, when it meets everything it overlaps.
void PhysicsSystem::Impl::Wake(Collider& c)
{
    auto& s = Access::Of(c);
    if (!s.inWorld) return;
    s.object->forceActivationState(ACTIVE_TAG);
    if (!s.awake) {
        s.awake = true;
        awakeObjects.emplace_back(&c);
    }
}

void PhysicsSystem::Impl::ApplyMass(Rigidbody& b)
{
    auto& s = Access::Of(b);
    btRigidBody& body = *s.body;
    if (s.kinematic) {
        body.setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        const float m = AtLeast(b.mass_, 1e-6f);
        btVector3 inertia(0, 0, 0);
        if (!s.solids.empty()) s.compound->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
    }
    // A body that cannot turn keeps a zero angular velocity (every way of setting one is scaled
    // by its frozen axes), so Bullet's gyroscopic term would only cost the solver a 3x3 solve.
    const int flags = body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(AllRotationFrozen(b) ? flags : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body.updateInertiaTensor();
    // Bullet keeps gravity as a force: set it again for the new mass.
    body.setGravity(b.useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
    s.mass = b.mass_;
    s.massDirty = false;
}

void PhysicsSystem::Impl::RebuildBody(Rigidbody& b)
{
    auto& s = Access::Of(b);
    RemoveBodyFromWorld(b);
    btRigidBody& body = *s.body;
    if (!s.compound) s.compound = std::make_unique<btCompoundShape>(false);
    while (s.compound->getNumChildShapes() > 0)
        s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
    for (std::size_t i = 0; i < s.solids.size(); ++i) {
        Collider& c = *s.solids[i];
        auto& cs = Access::Of(c);
        UpdateShape(c, c.transform().LossyScale());
        s.compound->addChildShape(ChildPoseOf(b, c), cs.shape.get());
        cs.childIndex = static_cast<int>(i);
        cs.poseVersion = c.transform().Version();
    }
    // A lone collider on the body's object is the body's shape itself; the compound then only
    // gives the mass. Bullet's pose moves to the collider's centre (a pose Bullet has written is
    // carried over: the object stays where it is).
    const btTransform objectPose = s.firstAdd ? PoseOf(b.transform()) : ObjectPoseFrom(s, body.getWorldTransform());
    const bool wasDirect = s.direct;
    const btVector3 oldOffset = s.offset;
    s.direct = false;
    s.offset = btVector3(0, 0, 0);
    if (s.solids.size() == 1 && &s.solids.front()->gameObject() == &b.gameObject()) {
        const btTransform& child = s.compound->getChildTransform(0);
        const btVector3 offset = child.getOrigin();
        if (child.getRotation() == btQuaternion::getIdentity() && (IsZero(offset) || AllRotationFrozen(b))) {
            s.direct = true;
            s.offset = offset;
        }
    }
    if (s.solids.empty())
        body.setCollisionShape(emptyShape.get());
    else if (s.direct)
        body.setCollisionShape(Access::Of(*s.solids.front()).shape.get());
    else
        body.setCollisionShape(s.compound.get());
    if (!s.firstAdd && (wasDirect != s.direct || !(oldOffset == s.offset))) {
        const btTransform pose = BodyPoseFrom(s, objectPose);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
    }

    const bool wasKinematic = s.kinematic;
    s.kinematic = b.isKinematic_;
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    ApplyMass(b);

    if (s.firstAdd) {
        const btTransform pose = BodyPoseFrom(s, objectPose);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        s.poseVersion = b.transform().Version();
    }
    if (!s.solids.empty()) {
        const Collider& first = *s.solids.front();
        body.setFriction(Combined(first.friction_));
        body.setRestitution(Combined(first.bounciness_));
        Access::Of(*s.solids.front()).friction = first.friction_;
        Access::Of(*s.solids.front()).bounciness = first.bounciness_;
    }
    s.layer = b.gameObject().Layer();
    s.filterEpoch = filterEpoch;
    const int mask = s.solids.empty() ? 0 : static_cast<int>(layers.Mask(s.layer));
    dynamics->addRigidBody(&body, static_cast<int>(1u << s.layer), mask);
    s.inWorld = true;
    s.rebuild = false;

    if (s.kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (wasKinematic || body.getActivationState() == DISABLE_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        const bool asleep = s.firstAdd ? ((b.startAsleep_ && !s.wakeRequested) || s.sleepRequested) : s.sleepRequested;
        if (asleep) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(ISLAND_SLEEPING);
        } else if (s.wakeRequested) {
            body.activate(true);
        }
    }
    s.sleepRequested = s.wakeRequested = false;
    s.firstAdd = false;
}

void PhysicsSystem::Impl::UpdateCompoundChildren(Rigidbody& b, bool force)
{
    auto& s = Access::Of(b);
    if (!s.inWorld) return;
    bool changed = false;
    for (std::size_t i = 0; i < s.solids.size(); ++i) {
        Collider& c = *s.solids[i];
        auto& cs = Access::Of(c);
        const uint32_t v = c.transform().Version();
        const ColliderShape d = c.Shape();
        if (!force && v == cs.poseVersion && d == cs.desc) continue;
        cs.desc = d;
        cs.poseVersion = v;
        const bool scaled = UpdateShape(c, c.transform().LossyScale());
        const btTransform local = ChildPoseOf(b, c);
        if (scaled || !(local == s.compound->getChildTransform(static_cast<int>(i)))) {
            s.compound->updateChildTransform(static_cast<int>(i), local, false);
            changed = true;
        }
    }
    if (!s.solids.empty()) {
        const Collider& first = *s.solids.front();
        auto& fs = Access::Of(*s.solids.front());
        if (fs.friction != first.friction_ || fs.bounciness != first.bounciness_) {
            fs.friction = first.friction_;
            fs.bounciness = first.bounciness_;
            s.body->setFriction(Combined(fs.friction));
            s.body->setRestitution(Combined(fs.bounciness));
        }
    }
    if (changed) {
        s.compound->recalculateLocalAabb();
        s.massDirty = true;
        if (s.direct) {
            const btTransform& child = s.compound->getChildTransform(0);
            if (!(child.getRotation() == btQuaternion::getIdentity()) ||
                (!IsZero(child.getOrigin()) && !AllRotationFrozen(b))) {
                RebuildBody(b); // no longer a lone centred shape: back to the compound
                return;
            }
            if (!(child.getOrigin() == s.offset)) {
                const btTransform objectPose = ObjectPoseFrom(s, s.body->getWorldTransform());
                s.offset = child.getOrigin();
                const btTransform pose = BodyPoseFrom(s, objectPose);
                s.body->setWorldTransform(pose);
                s.body->setInterpolationWorldTransform(pose);
            }
        }
        dynamics->updateSingleAabb(s.body.get());
    }
    if (s.massDirty) ApplyMass(b);
}

// ---- sync before a step or a query ----

void PhysicsSystem::Impl::SyncBody(Rigidbody& b)
{
    auto& s = Access::Of(b);
    btRigidBody& body = *s.body;
    if (b.isKinematic_ != s.kinematic || b.gameObject().Layer() != s.layer || s.filterEpoch != filterEpoch)
        RemoveBodyFromWorld(b);
    if (b.mass_ != s.mass) s.massDirty = true;
    const int gravityOn = b.useGravity_ ? 1 : 0;
    if (gravityOn != s.gravity) {
        s.gravity = gravityOn;
        if (gravityOn)
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        s.massDirty = true; // sets the gravity force again
    }
    if (b.drag_ != s.drag || b.angularDrag_ != s.angularDrag || s.dampingDt != dampingDt) {
        s.drag = b.drag_;
        s.angularDrag = b.angularDrag_;
        s.dampingDt = dampingDt;
        s.linearKeep = KeepAfterDrag(s.drag, dampingDt);
        s.angularKeep = KeepAfterDrag(s.angularDrag, dampingDt);
    }
    const int constraints = static_cast<int>(b.constraints_);
    if (constraints != s.constraints) {
        s.constraints = constraints;
        const RigidbodyConstraints c = b.constraints_;
        const btVector3 lin(HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                            HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                            HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f);
        const btVector3 ang(HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                            HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                            HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f);
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        if (s.direct && !IsZero(s.offset) && !AllRotationFrozen(b)) RemoveBodyFromWorld(b); // compound again
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
        s.massDirty = true;
    }
    // Code moved the object: a kinematic body moves there (Bullet derives its velocity from the
    // move); a dynamic one is put there and keeps its velocity.
    const Transform& t = b.transform();
    if (!s.firstAdd && t.Version() != s.poseVersion) {
        const btTransform pose = BodyPoseFrom(s, PoseOf(t));
        body.setWorldTransform(pose);
        if (!s.kinematic || !s.inWorld) body.setInterpolationWorldTransform(pose);
        s.poseVersion = t.Version();
        if (s.inWorld) dynamics->updateSingleAabb(&body);
    }
}

void PhysicsSystem::Impl::SyncCollider(Collider& c)
{
    auto& s = Access::Of(c);
    const Transform& t = c.transform();
    Rigidbody* owner = s.owner;
    const Transform* parent = t.Parent();
    const Transform* root = RootOf(t);
    if (s.resolveEpoch != bodyEpoch || parent != s.parent || root != s.root) {
        owner = ResolveOwner(c);
        s.resolveEpoch = bodyEpoch;
        s.parent = parent;
        s.root = root;
    }
    const bool trigger = c.isTrigger_;
    const Placement want = owner && !trigger ? Placement::Compound : Placement::Own;
    const ColliderShape d = c.Shape();
    const bool newShape =
        !s.hasShape || d.kind != s.desc.kind || (d.kind == ColliderShape::Kind::Capsule && d.axis != s.desc.axis);
    if (s.placement != want || owner != s.owner || trigger != s.trigger || newShape) {
        Detach(c);
        s.owner = owner;
        s.trigger = trigger;
        if (newShape) {
            s.shape = MakeUnitShape(d, c);
            s.scaling = btVector3(1, 1, 1);
            s.hasShape = true;
        }
        s.desc = d;
        Attach(c);
        return;
    }
    if (s.placement != Placement::Own) return; // compound children are updated with their body
    btCollisionObject& o = *s.object;
    if (c.gameObject().Layer() != s.layer || s.filterEpoch != filterEpoch) {
        RemoveObjectFromWorld(c);
        s.layer = c.gameObject().Layer();
        s.filterEpoch = filterEpoch;
        dynamics->addCollisionObject(&o, static_cast<int>(1u << s.layer), static_cast<int>(layers.Mask(s.layer)));
        s.inWorld = true;
        Wake(c);
    }
    if (s.friction != c.friction_ || s.bounciness != c.bounciness_) {
        s.friction = c.friction_;
        s.bounciness = c.bounciness_;
        o.setFriction(Combined(s.friction));
        o.setRestitution(Combined(s.bounciness));
    }
    if (t.Version() != s.poseVersion || !(d == s.desc)) {
        s.desc = d;
        UpdateShape(c, t.LossyScale());
        o.setWorldTransform(WorldPoseOf(c));
        s.poseVersion = t.Version();
        dynamics->updateSingleAabb(&o);
        Wake(c);
    }
}

void PhysicsSystem::Impl::Sync()
{
    for (Rigidbody* b : bodies) SyncBody(*b);
    for (Collider* c : colliders) SyncCollider(*c);
    for (Rigidbody* b : bodies) {
        if (Access::Of(*b).rebuild)
            RebuildBody(*b);
        else
            UpdateCompoundChildren(*b, false);
    }
}

void PhysicsSystem::SyncTransforms() { impl_->Sync(); }

// ---- the step ----

void PhysicsSystem::Impl::WriteBack()
{
    for (Rigidbody* b : bodies) {
        auto& s = Access::Of(*b);
        if (!s.inWorld) continue;
        if (s.kinematic) {
            s.velocityBeforeStep = s.body->getLinearVelocity(); // of this step's move
            continue;
        }
        if (!s.activeBeforeStep && !s.body->isActive()) continue;
        const btTransform pose = ObjectPoseFrom(s, s.body->getWorldTransform());
        Transform& t = b->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        s.poseVersion = t.Version();
        for (Collider* c : s.solids) Access::Of(*c).poseVersion = c->transform().Version();
    }
}

void PhysicsSystem::Impl::Step(float dt)
{
    dampingDt = dt;
    Sync();
    for (Rigidbody* b : bodies) {
        auto& s = Access::Of(*b);
        if (!s.inWorld || s.kinematic) continue;
        s.activeBeforeStep = s.body->isActive();
        s.velocityBeforeStep = s.body->getLinearVelocity();
    }
    dynamics->stepSimulation(dt, 0, dt);
    for (const Ref<Collider>& r : awakeObjects)
        if (Collider* c = r.Get()) {
            auto& s = Access::Of(*c);
            s.awake = false;
            if (s.inWorld) s.object->forceActivationState(ISLAND_SLEEPING);
        }
    awakeObjects.clear();
    WriteBack();
    CollectContacts();
    DispatchEvents();
}

void PhysicsSystem::FixedStep(float dt)
{
    if (!(dt > 0.f)) return;
    impl_->Step(dt);
}
} // namespace engine
