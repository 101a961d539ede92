#pragma once
// A node of the scene: name, layer, active flag, transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine
{
class ContentUnit;
class World;

class SceneObject : public Object
{
public:
    ~SceneObject() override;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    int Layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    ContentUnit* Unit() const { return unit_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        c->SetHooks(Component::HooksOf<T>());
        AttachComponent(std::move(c));
        return ref;
    }
    /// Adds a component made elsewhere (the content loader's factories).
    Component& AttachComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const
    {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    /// Depth first, this object included; inactive children only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children())
            if (T* t = c->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->Object().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class ContentUnit;
    SceneObject(World& world, std::string name);
    void OnParentChanged();
    void SetUnitRecursive(ContentUnit* unit);
    int RootSiblingIndex() const;
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.Children()) c->Object().CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    ContentUnit* unit_ = nullptr;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    uint32_t listIndex_ = 0; ///< slot in the world's object list
};
} // namespace engine
