#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/component_names.h"
#include "engine/core/content_unit.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_system.h"

namespace engine
{
SceneObject::SceneObject(World& world, std::string name) : world_(&world), transform_(*this)
{
    name_ = std::move(name);
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31) {
        Log::Errorf("layer {} of '{}' is outside 0..31", layer, name_);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    world_->ForSystems([&](WorldSystem& s) { s.LayerChanged(*this); });
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> c)
{
    Component& ref = *c;
    ref.object_ = this;
    components_.push_back(std::move(c));
    world_->RegisterComponent(ref);
    return ref;
}

void SceneObject::SetActive(bool active)
{
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* p = transform_.Parent();
    RefreshActive(p ? p->Object().ActiveInHierarchy() : true);
}

void SceneObject::RefreshActive(bool parentActive)
{
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Hooks may add components or children: walk copies, kept on the stack unless the lists are
    // long, so showing and hiding objects during a race allocates nothing.
    constexpr std::size_t kInlineComponents = 16, kInlineChildren = 32;
    Component* compInline[kInlineComponents];
    std::vector<Component*> compHeap;
    const std::size_t compCount = components_.size();
    Component** comps = compInline;
    if (compCount > kInlineComponents) {
        compHeap.resize(compCount);
        comps = compHeap.data();
    }
    for (std::size_t i = 0; i < compCount; ++i) comps[i] = components_[i].get();
    for (std::size_t i = 0; i < compCount; ++i) {
        if (now)
            world_->Activate(*comps[i]);
        else
            world_->Deactivate(*comps[i]);
    }
    if (!now) world_->ForSystems([&](WorldSystem& s) { s.ObjectDeactivated(*this); });
    const std::vector<Transform*>& kids = transform_.Children();
    const std::size_t childCount = kids.size();
    Transform* childInline[kInlineChildren];
    std::vector<Transform*> childHeap;
    Transform** children = childInline;
    if (childCount > kInlineChildren) {
        childHeap.assign(kids.begin(), kids.end());
        children = childHeap.data();
    } else {
        std::copy(kids.begin(), kids.end(), childInline);
    }
    for (std::size_t i = 0; i < childCount; ++i) children[i]->Object().RefreshActive(activeInHierarchy_);
}

void SceneObject::OnParentChanged()
{
    const Transform* p = transform_.Parent();
    if (p && p->Object().unit_ != unit_) SetUnitRecursive(p->Object().unit_);
    RefreshActive(p ? p->Object().ActiveInHierarchy() : true);
}

void SceneObject::SetUnitRecursive(ContentUnit* unit)
{
    unit_ = unit;
    for (Transform* c : transform_.Children()) c->Object().SetUnitRecursive(unit);
}

int SceneObject::RootSiblingIndex() const
{
    if (!unit_) return 0;
    int i = 0;
    for (SceneObject* o : unit_->RootObjects()) {
        if (o == this) return i;
        ++i;
    }
    return 0;
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

const char* Component::TypeName() const { return ComponentNames::Of(typeid(*this)); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->ActiveInHierarchy() || IsDestroying()) return;
    if (enabled)
        object_->world().Activate(*this);
    else
        object_->world().Deactivate(*this);
}
} // namespace engine
