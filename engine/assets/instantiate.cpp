#include "engine/assets/instantiate.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine
{
namespace
{
// References of a prototype: the slot table says which copied object or component they name.
class PrefabCloneContext final : public CloneContext
{
public:
    explicit PrefabCloneContext(const std::vector<SceneObject*>& objs) : objs_(objs) {}
    void SetSlot(const std::vector<Prefab::RefSlot>& refs) { refs_ = &refs; }
    Object* MapRef(const void* field, Object* srcTarget) override
    {
        for (const Prefab::RefSlot& r : *refs_)
            if (r.field == field) {
                SceneObject* o = objs_[static_cast<std::size_t>(r.node)];
                return r.component < 0 ? static_cast<Object*>(o)
                                       : o->Components()[static_cast<std::size_t>(r.component)].get();
            }
        return srcTarget;
    }

private:
    const std::vector<SceneObject*>& objs_;
    const std::vector<Prefab::RefSlot>* refs_ = nullptr;
};

// References of a live original: inside the copied tree they move to the copy, outside they stay.
class LiveCloneContext final : public CloneContext
{
public:
    explicit LiveCloneContext(std::vector<std::pair<const Object*, Object*>>& map) : map_(map)
    {
        std::sort(map_.begin(), map_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    }
    Object* MapRef(const void*, Object* srcTarget) override { return Find(srcTarget, srcTarget); }
    Object* Find(const Object* src, Object* otherwise) const
    {
        auto it = std::lower_bound(map_.begin(), map_.end(), src, [](auto& e, const Object* k) { return e.first < k; });
        return it != map_.end() && it->first == src ? it->second : otherwise;
    }

private:
    std::vector<std::pair<const Object*, Object*>>& map_;
};

struct Pose
{
    Vector3 position;
    Quaternion rotation;
};

// Scratch list reused between copies so a steady stream of spawns does not allocate it.
thread_local std::vector<SceneObject*> t_scratch;
thread_local int t_depth = 0;

void Build(const Prefab& prefab, World& w, Transform* parent, const Pose* pose, std::vector<SceneObject*>& objs)
{
    const auto& nodes = prefab.Nodes();
    objs.assign(nodes.size(), nullptr);
    w.BeginBatch();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Prefab::Node& n = nodes[i];
        Transform* p = n.parent < 0 ? parent : &objs[static_cast<std::size_t>(n.parent)]->transform();
        SceneObject& o = w.CreateObject(n.name, p);
        if (n.layer != 0) o.SetLayer(n.layer);
        if (!n.tag.empty()) o.SetTag(n.tag);
        Transform& t = o.transform();
        t.SetLocalPosition(n.position);
        t.SetLocalRotation(n.rotation);
        t.SetLocalScale(n.scale);
        if (!n.active) o.SetActive(false);
        for (const Prefab::ComponentSlot& slot : n.components) {
            std::unique_ptr<Component> c = slot.type->Create();
            if (!slot.proto->Enabled()) c->SetEnabled(false);
            o.AttachComponent(std::move(c));
        }
        objs[i] = &o;
    }
    // Fields after every object exists, so references can point anywhere in the copy.
    PrefabCloneContext ctx(objs);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& slots = nodes[i].components;
        const auto& made = objs[i]->Components();
        for (std::size_t k = 0; k < slots.size(); ++k) {
            ctx.SetSlot(slots[k].refs);
            slots[k].type->CopyFields(*slots[k].proto, *made[k], ctx);
        }
    }
    if (pose)
        for (int r : prefab.Roots())
            objs[static_cast<std::size_t>(r)]->transform().SetPositionAndRotation(pose->position, pose->rotation);
    w.EndBatch();
}

SceneObject& InstantiateWith(const Prefab& prefab, Transform* parent, const Pose* pose)
{
    World& w = parent ? parent->Object().world() : World::Get();
    if (prefab.Roots().empty()) {
        Log::Errorf("{}: nothing to instantiate; an empty object stands in", prefab.File());
        return w.CreateObject(prefab.File(), parent);
    }
    const std::size_t root = static_cast<std::size_t>(prefab.Roots().front());
    if (t_depth > 0) { // a copy made from inside a copy (a component's constructor)
        std::vector<SceneObject*> objs;
        Build(prefab, w, parent, pose, objs);
        return *objs[root];
    }
    ++t_depth;
    Build(prefab, w, parent, pose, t_scratch);
    SceneObject& out = *t_scratch[root];
    --t_depth;
    return out;
}

// Copies original's tree; wantCopy (when asked) gets the copy of want, null when it was not copied.
SceneObject& CloneTree(SceneObject& original, Transform* parent, const Object* want, Object** wantCopy)
{
    World& w = parent ? parent->Object().world() : original.world();
    std::vector<SceneObject*> src;
    std::vector<int> srcParent;
    src.push_back(&original);
    srcParent.push_back(-1);
    for (std::size_t i = 0; i < src.size(); ++i)
        for (Transform* c : src[i]->transform().Children()) {
            src.push_back(&c->Object());
            srcParent.push_back(static_cast<int>(i));
        }
    struct Job
    {
        const ComponentType* type;
        const Component* from;
        Component* to;
    };
    std::vector<Job> jobs;
    std::vector<SceneObject*> dst(src.size());
    std::vector<std::pair<const Object*, Object*>> map;
    map.reserve(src.size() * 4);
    const ComponentRegistry& reg = ComponentRegistry::Instance();

    w.BeginBatch();
    for (std::size_t i = 0; i < src.size(); ++i) {
        SceneObject& s = *src[i];
        Transform* p = i == 0 ? parent : &dst[static_cast<std::size_t>(srcParent[i])]->transform();
        SceneObject& d = w.CreateObject(s.Name(), p);
        if (s.Layer() != 0) d.SetLayer(s.Layer());
        if (!s.Tag().empty()) d.SetTag(s.Tag());
        if (i == 0 && !parent) {
            d.transform().SetPositionAndRotation(s.transform().Position(), s.transform().Rotation());
        } else {
            d.transform().SetLocalPosition(s.transform().LocalPosition());
            d.transform().SetLocalRotation(s.transform().LocalRotation());
        }
        d.transform().SetLocalScale(s.transform().LocalScale());
        if (!s.ActiveSelf()) d.SetActive(false);
        dst[i] = &d;
        map.emplace_back(&s, &d);
        for (const auto& cp : s.Components()) {
            const Component& c = *cp;
            if (c.IsDestroying()) continue;
            const ComponentType* type = reg.TypeOf(c);
            if (!type || !type->CanCreate()) {
                Log::Errorf("Instantiate '{}': component {} on '{}' is of an unregistered type and is not copied",
                            original.Name(), detail::DemangledName(typeid(c)), s.Name());
                continue;
            }
            std::unique_ptr<Component> nc = type->Create();
            nc->SetEnabled(c.Enabled());
            Component& made = d.AttachComponent(std::move(nc));
            map.emplace_back(&c, &made);
            jobs.push_back({type, &c, &made});
        }
    }
    LiveCloneContext ctx(map);
    for (const Job& j : jobs) j.type->CopyFields(*j.from, *j.to, ctx);
    if (wantCopy) *wantCopy = ctx.Find(want, nullptr);
    w.EndBatch();
    return *dst.front();
}
} // namespace

SceneObject& Instantiate(const Prefab& prefab, Transform* parent) { return InstantiateWith(prefab, parent, nullptr); }

SceneObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    const Pose pose{position, rotation};
    return InstantiateWith(prefab, parent, &pose);
}

std::vector<SceneObject*> InstantiateAll(const Prefab& prefab, World& world, Transform* parent)
{
    std::vector<SceneObject*> objs;
    Build(prefab, world, parent, nullptr, objs);
    std::vector<SceneObject*> roots;
    roots.reserve(prefab.Roots().size());
    for (int r : prefab.Roots()) roots.push_back(objs[static_cast<std::size_t>(r)]);
    return roots;
}

SceneObject& Instantiate(SceneObject& original, Transform* parent)
{
    return CloneTree(original, parent, nullptr, nullptr);
}

Component* InstantiateComponent(Component& original, Transform* parent)
{
    Object* copy = nullptr;
    CloneTree(original.gameObject(), parent, &original, &copy);
    return static_cast<Component*>(copy);
}
} // namespace engine
