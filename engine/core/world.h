#pragma once
// The loaded units and their objects, and the frame loop that drives the components:
//   time -> input -> unit loads -> pending Start -> fixed steps (FixedUpdate, physics)
//   -> Update -> routines -> tweens -> LateUpdate -> render, OnGUI -> end-of-frame
//   routines -> deferred destroys.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine
{
class ContentUnit;    // engine/core/content_unit.h
struct UnitOperation; // engine/core/content_unit.h
class WorldSystem;    // engine/core/world_system.h
struct UnitLoadOptions
{
    bool additive = true;          ///< false: unload every other unit first
    bool resetsLevelClock = false; ///< restart Time::TimeSinceLevelLoad when it arrives
};

class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world the frame loop is running: the newest one alive, whatever order the others
    /// were destroyed in; none when no world is alive.
    static World* Current();
    static World& Get();

    // Objects.
    SceneObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// Deferred to the end of the frame (or delay seconds of scaled time later).
    void Destroy(SceneObject* obj, float delay = 0);
    void Destroy(Component* c);
    void DestroyImmediate(SceneObject* obj);
    void DestroyImmediate(Component* c);
    /// Moves the object's root into the persistent unit, out of reach of unloads.
    void DontDestroyOnLoad(SceneObject& obj);

    /// The first live component of type T (on an active object unless includeInactive), or
    /// null; every such component. Defined in engine/core/find_objects.h.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// First active root object with this name, or a path "Root/Child".
    SceneObject* Find(const std::string& path) const;
    std::size_t LiveObjectCount() const { return liveObjects_; }
    std::size_t LiveComponentCount() const { return liveComponents_; }

    // Construction batches: while one is open, Awake/OnEnable wait until it closes, so a
    // hierarchy being built (a prefab copy, a unit) wakes up whole.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    // Units.
    using UnitLoader = std::function<bool(World&, ContentUnit&)>;
    using UnitListener = std::function<void(ContentUnit&)>;
    void SetUnitLoader(UnitLoader loader) { unitLoader_ = std::move(loader); }
    std::shared_ptr<UnitOperation> LoadUnitAsync(const std::string& name, UnitLoadOptions options = {});
    std::shared_ptr<UnitOperation> UnloadUnitAsync(ContentUnit& unit);
    /// An empty unit, loaded at once (tools and tests build into it).
    ContentUnit& CreateUnit(const std::string& name);
    ContentUnit* GetUnit(const std::string& name) const;
    std::vector<ContentUnit*> LoadedUnits() const;
    ContentUnit& ActiveUnit() const { return *activeUnit_; }
    void SetActiveUnit(ContentUnit& unit) { activeUnit_ = &unit; }
    ContentUnit& PersistentUnit() const { return *persistentUnit_; }
    void MoveObjectToUnit(SceneObject& obj, ContentUnit& unit);
    /// "unit loaded" / "unit unloaded" reports, with the unit.
    int AddUnitLoadedListener(UnitListener l);
    int AddUnitUnloadedListener(UnitListener l);
    void RemoveListener(int id);

    // Frame loop.
    void Step(float realDeltaSeconds);
    int MaxFixedStepsPerFrame() const { return maxFixedSteps_; }
    void SetMaxFixedStepsPerFrame(int n) { maxFixedSteps_ = n; }
    void RequestQuit();
    bool QuitRequested() const { return quitRequested_; }
    /// Whether the player has the game: its window has focus and the app is in the foreground.
    /// Every platform reports changes (SDL window and app events, a web page's focus and
    /// visibility); the game reads it each frame (a race pauses without it). True until told.
    bool HasFocus() const { return focused_; }
    /// Tells the systems of a change (input cancels every press when focus goes).
    void SetFocus(bool focused);

    // Systems.
    template <class S>
    S& System()
    {
        if (auto it = systemIndex_.find(typeid(S)); it != systemIndex_.end()) return *static_cast<S*>(it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        AddSystem(typeid(S), std::move(s));
        return ref;
    }
    template <class S>
    S* FindSystem() const
    {
        auto it = systemIndex_.find(typeid(S));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class ContentUnit;

    void AddSystem(std::type_index type, std::unique_ptr<WorldSystem> s);
    void RegisterComponent(Component& c);
    void Activate(Component& c);
    void Deactivate(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void ProcessUnitOps();
    void ProcessDestroys();
    void DestroyNow(SceneObject& obj);
    void DestroyComponentNow(Component& c);
    void Compact();
    void Unlist(Component& c);
    template <int H>
    void RunHook();
    void CollectSubtree(SceneObject& obj, std::vector<SceneObject*>& out);
    template <class F>
    void ForSystems(F&& f)
    {
        // A system made inside a hook joins at the end now and takes its place after the loop.
        ++systemLoopDepth_;
        for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
        if (--systemLoopDepth_ == 0 && systemsUnsorted_) SortSystems();
    }
    void SortSystems();

    std::vector<std::unique_ptr<SceneObject>> objects_; // creation order; null once gone
    std::vector<Component*> components_;                // creation order; null once gone
    std::vector<Component*> hookLists_[4];              // per hook (fixed, update, late, gui); null once gone
    std::vector<Component*> startQueue_;
    std::vector<Ref<Component>> startScratch_; // RunStarts' copy of the queue, kept for its room
    std::vector<Component*> batch_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct Delayed
    {
        Ref<SceneObject> obj;
        double at;
    };
    std::vector<Delayed> delayedDestroys_;
    std::vector<std::unique_ptr<ContentUnit>> units_;
    ContentUnit* activeUnit_ = nullptr;
    ContentUnit* persistentUnit_ = nullptr;
    ContentUnit* loadingUnit_ = nullptr;
    struct PendingUnitOp
    {
        std::shared_ptr<UnitOperation> op;
        UnitLoadOptions options;
        bool unload;
        int unitId;
    };
    std::vector<PendingUnitOp> unitOps_;
    UnitLoader unitLoader_;
    struct Listener
    {
        int id;
        bool loaded;
        UnitListener fn;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    int nextUnitId_ = 1;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, WorldSystem*> systemIndex_;
    std::size_t liveObjects_ = 0, liveComponents_ = 0;
    double fixedAccumulator_ = 0;
    int maxFixedSteps_ = 8;
    int batchDepth_ = 0;
    int systemLoopDepth_ = 0;
    bool systemsUnsorted_ = false;
    bool needsCompact_ = false;
    bool quitRequested_ = false;
    bool focused_ = true;
    bool tearingDown_ = false;
};
} // namespace engine
