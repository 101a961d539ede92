#pragma once
// A loadable piece of content (a scene): read from assets/scenes/NAME.json, loaded
// additively and asynchronously by the world.
#include <string>
#include <vector>

namespace engine
{
class SceneObject;
class World;

class ContentUnit
{
public:
    const std::string& Name() const { return name_; }
    int Id() const { return id_; }
    bool IsLoaded() const { return loaded_; }
    /// The unit that keeps objects marked to survive unit changes.
    bool IsPersistent() const { return persistent_; }
    /// Objects of this unit without a parent, in creation order.
    std::vector<SceneObject*> RootObjects() const;

private:
    friend class World;
    ContentUnit(World& w, std::string name, int id) : world_(&w), name_(std::move(name)), id_(id) {}
    World* world_;
    std::string name_;
    int id_;
    bool loaded_ = false;
    bool persistent_ = false;
    bool resetsLevelClock_ = false;
};

/// Progress of an asynchronous unit load or unload.
struct UnitOperation
{
    std::string name;
    bool isDone = false;
    bool failed = false; ///< the unit could not be found or read: it never arrives
    ContentUnit* unit = nullptr;
};
} // namespace engine
