// Ray and overlap queries. Layers filter by each collider's own object layer, as the mask
// says; the layer matrix plays no part here.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"

namespace engine
{
using namespace physics_detail;

namespace
{
bool Accepts(const Collider& c, uint32_t mask, QueryTriggers triggers)
{
    if (triggers == QueryTriggers::Ignore && Access::Of(const_cast<Collider&>(c)).trigger) return false;
    const int layer = c.gameObject().Layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback
{
    RayCallback(const btVector3& from, const btVector3& to, uint32_t m, QueryTriggers t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t)
    {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(TagOf(r.m_collisionObject), index);
        if (!c || !Accepts(*c, mask, triggers)) return m_closestHitFraction;
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t mask;
    QueryTriggers triggers;
    Collider* hit = nullptr;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback
{
    OverlapCallback(const btCollisionObject* q, uint32_t m, QueryTriggers t, std::vector<Collider*>& o)
        : query(q), mask(m), triggers(t), out(o)
    {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        if (cp.getDistance() > 0.f) return 0;
        const bool queryIs0 = w0->getCollisionObject() == query;
        const btCollisionObject* other = queryIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = ColliderOf(TagOf(other), queryIs0 ? index1 : index0);
        if (c && Accepts(*c, mask, triggers) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
    const btCollisionObject* query;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<Collider*>& out;
};

/// Colliders overlapping shape at pose, in the order Bullet meets them.
std::vector<Collider*> Overlap(btDiscreteDynamicsWorld& world, btCollisionShape& shape, const btTransform& pose,
                               uint32_t mask, QueryTriggers triggers)
{
    std::vector<Collider*> out;
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCallback cb(&query, mask, triggers, out);
    world.contactTest(&query, cb);
    return out;
}
} // namespace

bool PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                            uint32_t layerMask, QueryTriggers triggers)
{
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.f)) return false;
    const Vector3 dir = direction / len;
    const float reach = std::min(maxDistance, 1e6f); // Bullet needs an end point
    impl_->Sync();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    RayCallback cb(from, to, layerMask, triggers);
    impl_->dynamics->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hit) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    const Vector3 n = FromBt(cb.m_hitNormalWorld);
    const float nl = glm::length(n);
    hit.normal = nl > 0.f ? n / nl : -dir;
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = cb.hit;
    hit.rigidbody = Access::Of(*cb.hit).owner;
    return true;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                    QueryTriggers triggers)
{
    if (!(radius > 0.f)) return {};
    impl_->Sync();
    btSphereShape shape(radius);
    return Overlap(*impl_->dynamics, shape, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask,
                   triggers);
}

std::vector<Collider*> PhysicsSystem::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                 const Quaternion& rotation, uint32_t layerMask, QueryTriggers triggers)
{
    const Vector3 h = glm::abs(halfExtents);
    if (!(h.x > 0.f) || !(h.y > 0.f) || !(h.z > 0.f)) return {};
    impl_->Sync();
    btBoxShape shape(ToBt(h));
    shape.setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
    return Overlap(*impl_->dynamics, shape, btTransform(ToBt(glm::normalize(rotation)), ToBt(center)), layerMask,
                   triggers);
}
} // namespace engine
