#pragma once
// Behaviour attached to a scene object. The world calls the hooks in this order each frame:
// pending Start, FixedUpdate (per 50 Hz step), Update, LateUpdate, OnGUI.
#include <type_traits>

#include "engine/core/object.h"

namespace engine
{
class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;

/// Per-frame hooks a component type overrides; the world calls only those.
enum ComponentHook : uint8_t
{
    HookFixedUpdate = 1 << 0,
    HookUpdate = 1 << 1,
    HookLateUpdate = 1 << 2,
    HookOnGUI = 1 << 3,
    HookAll = 0xF,
};

class Component : public Object
{
public:
    /// Which per-frame hooks T overrides (any class between T and Component counts).
    template <class T>
    static constexpr uint8_t HooksOf();

    Component() = default;
    ~Component() override = default;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    bool HasAwoken() const { return awoken_; }

    /// Narrows the per-frame hooks the world calls (set before the component is attached;
    /// factories that know the type pass HooksOf<T>()).
    void SetHooks(uint8_t hooks) { hooks_ = hooks; }
    uint8_t Hooks() const { return hooks_; }

    /// Type name as registered for content files (empty for unregistered types).
    const char* TypeName() const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; ///< OnEnable delivered and not yet matched by OnDisable
    bool startQueued_ = false;
    uint8_t hooks_ = HookAll;
    uint32_t listIndex_ = 0;     ///< slot in the world's component list
    uint32_t hookIndex_[4] = {}; ///< slots in the world's per-hook lists
};

namespace detail
{
// A hook T cannot even name from here (declared protected or private below Component) is overridden.
template <class T>
concept PublicFixedUpdate = requires
{
    &T::FixedUpdate;
};
template <class T>
concept PublicUpdate = requires
{
    &T::Update;
};
template <class T>
concept PublicLateUpdate = requires
{
    &T::LateUpdate;
};
template <class T>
concept PublicOnGUI = requires
{
    &T::OnGUI;
};
} // namespace detail

template <class T>
constexpr uint8_t Component::HooksOf()
{
    using Base = void (Component::*)();
    uint8_t h = 0;
    if constexpr (!detail::PublicFixedUpdate<T>)
        h |= HookFixedUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>)
        h |= HookFixedUpdate;
    if constexpr (!detail::PublicUpdate<T>)
        h |= HookUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::Update), Base>)
        h |= HookUpdate;
    if constexpr (!detail::PublicLateUpdate<T>)
        h |= HookLateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>)
        h |= HookLateUpdate;
    if constexpr (!detail::PublicOnGUI<T>)
        h |= HookOnGUI;
    else if constexpr (!std::is_same_v<decltype(&T::OnGUI), Base>)
        h |= HookOnGUI;
    return h;
}
} // namespace engine
