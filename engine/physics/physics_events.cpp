// Contacts after a step: which collider pairs touch, what changed since the step before, and
// the callbacks on both objects. Events are collected first and delivered through handles,
// so a callback may destroy or deactivate anything.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"

namespace engine
{
using namespace physics_detail;

namespace
{
Vector3 VelocityOf(Collider& c)
{
    Rigidbody* owner = Access::Of(c).owner;
    return owner ? FromBt(Access::Of(*owner).velocityBeforeStep) : Vector3(0.f);
}

/// The object or one of its parents is going away at the end of the frame.
bool Dying(const SceneObject& obj)
{
    for (const Transform* t = &obj.transform(); t; t = t->Parent())
        if (t->Object().IsDestroying()) return true;
    return false;
}

bool Gone(const Collider* c) { return !c || c->IsDestroying() || Dying(c->gameObject()); }

/// Calls f on each active, enabled component of obj; copes with components coming and going.
template <class F>
void ForEachComponent(SceneObject& obj, F&& f)
{
    constexpr std::size_t kInline = 16;
    Ref<Component> inlineRefs[kInline];
    std::vector<Ref<Component>> heapRefs;
    const auto& comps = obj.Components();
    const std::size_t n = comps.size();
    Ref<Component>* refs = inlineRefs;
    if (n > kInline) {
        heapRefs.resize(n);
        refs = heapRefs.data();
    }
    for (std::size_t i = 0; i < n; ++i) refs[i] = Ref<Component>(comps[i].get());
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = refs[i].Get();
        if (!c || c->IsDestroying() || !c->IsActiveAndEnabled() || Dying(c->gameObject())) continue;
        if (!f(*c)) return;
    }
}

Collision MakeCollision(const ContactEvent& e, bool fromA, Collider& self, Collider& other)
{
    Collision col;
    col.collider = &other;
    col.thisCollider = &self;
    col.gameObject = &other.gameObject();
    col.rigidbody = Access::Of(other).owner;
    col.relativeVelocity = fromA ? e.velB - e.velA : e.velA - e.velB;
    col.contactCount = e.count;
    for (int i = 0; i < e.count; ++i) {
        col.contacts[i] = e.contacts[i];
        if (!fromA) col.contacts[i].normal = -col.contacts[i].normal;
    }
    return col;
}

/// Contacts of a new solid pair from its manifold; normals from b towards a.
void ReadContacts(ContactEvent& e)
{
    const btPersistentManifold& man = *e.pair.manifold;
    for (int p = 0; p < man.getNumContacts() && e.count < static_cast<int>(e.contacts.size()); ++p) {
        const btManifoldPoint& pt = man.getContactPoint(p);
        if (pt.getDistance() > kContactOffset) continue;
        // Bullet's normal points from body 1 to body 0.
        const Vector3 n = FromBt(pt.m_normalWorldOnB);
        ContactPoint& cp = e.contacts[static_cast<std::size_t>(e.count++)];
        cp.point = 0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
        cp.normal = e.pair.aIsBody0 ? n : -n;
        cp.separation = pt.getDistance();
    }
    e.velA = VelocityOf(*e.pair.a);
    e.velB = VelocityOf(*e.pair.b);
}
} // namespace

void PhysicsSystem::Impl::CollectContacts()
{
    nextPairs.clear();
    const auto addPair = [this](Collider* c0, Collider* c1, bool trigger, const btPersistentManifold* man) {
        const bool zeroIsA = c0->InstanceId() < c1->InstanceId();
        ContactPair& np = nextPairs.emplace_back();
        np.a = zeroIsA ? c0 : c1;
        np.b = zeroIsA ? c1 : c0;
        np.idA = np.a->InstanceId();
        np.idB = np.b->InstanceId();
        np.trigger = trigger;
        np.manifold = man;
        np.aIsBody0 = zeroIsA;
    };
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(m);
        const int points = man->getNumContacts();
        if (points == 0) continue;
        const ObjectTag* t0 = TagOf(man->getBody0());
        const ObjectTag* t1 = TagOf(man->getBody1());
        if (!t0 || !t1) continue;
        const bool trigger = t0->trigger || t1->trigger;
        const float reach = trigger ? 0.f : kContactOffset;
        // Most manifolds join two whole objects (own objects, or bodies with their one collider as
        // their shape): one pair, found once, if any point is close enough.
        if (SingleColliderOf(t0) && SingleColliderOf(t1)) {
            Collider* c0 = ColliderOf(t0, -1);
            Collider* c1 = ColliderOf(t1, -1);
            if (!c0 || !c1 || c0 == c1) continue;
            for (int p = 0; p < points; ++p)
                if (man->getContactPoint(p).getDistance() <= reach) {
                    addPair(c0, c1, trigger, man);
                    break;
                }
            continue;
        }
        // A compound's points name its children.
        const std::size_t first = nextPairs.size(); // pairs of this manifold start here
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = man->getContactPoint(p);
            if (pt.getDistance() > reach) continue;
            Collider* c0 = ColliderOf(t0, pt.m_index0);
            Collider* c1 = ColliderOf(t1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool known = false;
            for (std::size_t i = first; i < nextPairs.size() && !known; ++i)
                known =
                    (nextPairs[i].a == c0 && nextPairs[i].b == c1) || (nextPairs[i].a == c1 && nextPairs[i].b == c0);
            if (!known) addPair(c0, c1, trigger, man);
        }
    }
    // A step usually ends with the contacts of the step before, found in the same manifold order:
    // then the touching pairs are the ones kept, and nothing enters or leaves.
    const auto sameFind = [](const ContactPair& x, const ContactPair& y) {
        return x.a == y.a && x.b == y.b && x.idA == y.idA && x.idB == y.idB && x.trigger == y.trigger &&
               x.manifold == y.manifold && x.aIsBody0 == y.aIsBody0;
    };
    if (!pairsEdited && nextPairs.size() == lastFound.size() &&
        std::equal(nextPairs.begin(), nextPairs.end(), lastFound.begin(), sameFind)) {
        events.clear();
        return;
    }
    lastFound.assign(nextPairs.begin(), nextPairs.end());
    pairsEdited = false;
    std::sort(nextPairs.begin(), nextPairs.end());
    // One collider pair may come from several manifolds: keep the first.
    nextPairs.erase(std::unique(nextPairs.begin(), nextPairs.end(),
                                [](const ContactPair& x, const ContactPair& y) { return x.SameKey(y); }),
                    nextPairs.end());

    events.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < nextPairs.size()) {
        if (j == nextPairs.size() || (i < pairs.size() && pairs[i] < nextPairs[j])) {
            if (pairs[i].trigger) {
                ContactEvent& e = events.emplace_back();
                e.kind = EventKind::TriggerExit;
                e.a = pairs[i].a;
                e.b = pairs[i].b;
                e.pair = pairs[i];
            }
            ++i;
        } else if (i == pairs.size() || nextPairs[j] < pairs[i]) {
            const ContactPair& p = nextPairs[j];
            ContactEvent& e = events.emplace_back();
            e.kind = p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
            e.a = p.a;
            e.b = p.b;
            e.pair = p;
            if (!p.trigger) ReadContacts(e);
            ++j;
        } else {
            nextPairs[j].toldA = pairs[i].toldA;
            nextPairs[j].toldB = pairs[i].toldB;
            ++i;
            ++j;
        }
    }
    pairs.swap(nextPairs);
}

void PhysicsSystem::Impl::DispatchEvents()
{
    // Exits first, then enters, each in pair order.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < events.size(); ++i) {
            const bool exit = events[i].kind == EventKind::TriggerExit;
            if (exit == (pass == 0)) Deliver(events[i]);
        }
    events.clear();
}

void PhysicsSystem::Impl::ExitPairsOf(Collider& c)
{
    // Room for an obstacle's trigger leaving with its pieces inside it, without allocating.
    constexpr std::size_t kInline = 32;
    ContactEvent inlineExits[kInline];
    std::vector<ContactEvent> moreExits;
    std::size_t count = 0;
    std::size_t w = 0;
    for (std::size_t r = 0; r < pairs.size(); ++r) {
        const ContactPair& p = pairs[r];
        if (p.a != &c && p.b != &c) {
            if (w != r) pairs[w] = p;
            ++w;
            continue;
        }
        if (!p.trigger || shuttingDown) continue;
        ContactEvent e;
        e.kind = EventKind::TriggerExit;
        e.a = p.a;
        e.b = p.b;
        e.pair = p;
        if (count < kInline)
            inlineExits[count] = e;
        else
            moreExits.push_back(e);
        ++count;
    }
    if (w != pairs.size()) pairsEdited = true;
    pairs.resize(w);
    for (std::size_t i = 0; i < count; ++i) Deliver(i < kInline ? inlineExits[i] : moreExits[i - kInline]);
}

void PhysicsSystem::Impl::Deliver(const ContactEvent& e)
{
    if (!e.a.Get() || !e.b.Get()) return;
    const ContactPair pair = e.pair;
    const bool exit = e.kind == EventKind::TriggerExit;
    // The live record of an entering pair: an earlier callback may have ended it.
    auto live = [&]() -> ContactPair* {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), pair);
        return it != pairs.end() && it->SameKey(pair) ? &*it : nullptr;
    };
    auto side = [&](const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, bool fromA) {
        Collider* self = selfRef.Get();
        Collider* other = otherRef.Get();
        if (!self || !other || Gone(self)) return;
        Collision col;
        if (e.kind == EventKind::CollisionEnter) col = MakeCollision(e, fromA, *self, *other);
        SceneObject* targets[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* owner = Access::Of(*self).owner; owner && &owner->gameObject() != targets[0])
            targets[1] = &owner->gameObject();
        Ref<SceneObject> targetRefs[2] = {targets[0], targets[1]};
        for (auto& tr : targetRefs) {
            SceneObject* obj = tr.Get();
            if (!obj) continue;
            ForEachComponent(*obj, [&](Component& comp) {
                Collider* o = otherRef.Get();
                if (!o || !selfRef.Get()) return false;
                switch (e.kind) {
                case EventKind::TriggerEnter: comp.OnTriggerEnter(*o); break;
                case EventKind::TriggerExit: comp.OnTriggerExit(*o); break;
                case EventKind::CollisionEnter: comp.OnCollisionEnter(col); break;
                }
                return true;
            });
        }
    };
    if (exit) {
        if (pair.toldA) side(e.a, e.b, true);
        if (pair.toldB) side(e.b, e.a, false);
        return;
    }
    ContactPair* p = live();
    if (!p) return;
    if (Gone(e.a.Get()) || Gone(e.b.Get())) {
        pairs.erase(pairs.begin() + (p - pairs.data())); // no enter, so no exit either
        pairsEdited = true;
        return;
    }
    p->toldA = true;
    side(e.a, e.b, true);
    if (!(p = live())) return; // ended during the first side's callbacks
    p->toldB = true;
    side(e.b, e.a, false);
}
} // namespace engine
