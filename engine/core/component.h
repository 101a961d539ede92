#pragma once
// Behaviour attached to a scene object. The world calls the hooks in this order each frame:
// pending Start, FixedUpdate (per 50 Hz step), Update, LateUpdate, OnGUI.
#include "engine/core/object.h"

namespace engine
{
class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object
{
public:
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

    /// Type name as registered for content files (empty for unregistered types).
    virtual const char* TypeName() const { return ""; }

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
    uint32_t listIndex_ = 0; ///< slot in the world's update list
};
} // namespace engine
