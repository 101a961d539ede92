#pragma once
// A service of a world (physics, routines, tweens, input, rendering) with hooks in its frame.
// A world makes each system on first ask, World::System<S>(), and calls the hooks of all its
// systems in Order(). System headers need only this header and a declared World.
namespace engine
{
class Component;
class SceneObject;

class WorldSystem
{
public:
    virtual ~WorldSystem() = default;
    /// Lower runs first within each hook.
    virtual int Order() const { return 0; }
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void ObjectDeactivated(SceneObject&) {}
    virtual void ComponentDisabled(Component&) {}
    virtual void ComponentDestroyed(Component&) {}
    virtual void ObjectDestroyed(SceneObject&) {}
    virtual void LayerChanged(SceneObject&) {}
    /// The player gained or lost the game (World::SetFocus).
    virtual void FocusChanged(bool focused) {}
};
} // namespace engine
