#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/content_unit.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world_system.h"

namespace engine
{
namespace
{
/// Every live world, oldest first; the newest is the current one. A world leaves it from
/// wherever it stands, so any order of destruction leaves the newest survivor current.
std::vector<World*>& LiveWorlds()
{
    static std::vector<World*> worlds;
    return worlds;
}
} // namespace

std::vector<SceneObject*> ContentUnit::RootObjects() const
{
    std::vector<SceneObject*> out;
    for (auto& o : world_->objects_)
        if (o && o->unit_ == this && !o->transform().Parent() && !o->IsDestroying()) out.push_back(o.get());
    return out;
}

World::World()
{
    LiveWorlds().push_back(this);
    Time::Reset();
    units_.push_back(std::unique_ptr<ContentUnit>(new ContentUnit(*this, "Main", nextUnitId_++)));
    units_.back()->loaded_ = true;
    activeUnit_ = units_.back().get();
    units_.push_back(std::unique_ptr<ContentUnit>(new ContentUnit(*this, "DontDestroyOnLoad", nextUnitId_++)));
    units_.back()->loaded_ = true;
    units_.back()->persistent_ = true;
    persistentUnit_ = units_.back().get();
}

World::~World()
{
    tearingDown_ = true;
    for (auto& o : objects_)
        if (o)
            for (auto& c : o->components_) c->OnApplicationQuit();
    // Roots first; DestroyNow takes the subtree with it.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->transform().Parent()) DestroyNow(*objects_[i]);
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) DestroyNow(*objects_[i]);
    objects_.clear();
    systemIndex_.clear();
    systems_.clear();
    auto& worlds = LiveWorlds();
    worlds.erase(std::find(worlds.begin(), worlds.end(), this));
}

World* World::Current()
{
    const auto& worlds = LiveWorlds();
    return worlds.empty() ? nullptr : worlds.back();
}

World& World::Get()
{
    World* w = Current();
    assert(w && "no world");
    return *w;
}

SceneObject& World::CreateObject(std::string name, Transform* parent)
{
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *obj;
    ref.unit_ = loadingUnit_ ? loadingUnit_ : activeUnit_;
    ref.listIndex_ = static_cast<uint32_t>(objects_.size());
    objects_.push_back(std::move(obj));
    ++liveObjects_;
    if (parent) ref.transform().SetParent(parent, false);
    return ref;
}

void World::RegisterComponent(Component& c)
{
    c.listIndex_ = static_cast<uint32_t>(components_.size());
    components_.push_back(&c);
    for (int h = 0; h < 4; ++h)
        if (c.hooks_ & (1 << h)) {
            c.hookIndex_[h] = static_cast<uint32_t>(hookLists_[h].size());
            hookLists_[h].push_back(&c);
        }
    ++liveComponents_;
    if (batchDepth_ > 0)
        batch_.push_back(&c);
    else
        Activate(c);
}

void World::EndBatch()
{
    if (--batchDepth_ > 0) return;
    std::vector<Component*> list;
    list.swap(batch_);
    // Entries may be destroyed by an earlier Awake: check through handles.
    std::vector<Ref<Component>> refs(list.begin(), list.end());
    for (auto& r : refs)
        if (Component* c = r.Get(); c && !c->IsDestroying()) Activate(*c);
}

void World::Activate(Component& c)
{
    if (batchDepth_ > 0 || c.IsDestroying()) return;
    SceneObject& o = *c.object_;
    if (!o.ActiveInHierarchy()) return;
    Ref<Component> self(&c);
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (!self || c.IsDestroying()) return;
    }
    if (c.enabled_ && o.ActiveInHierarchy() && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
        if (!self || c.IsDestroying()) return;
        QueueStart(c);
    }
}

void World::Deactivate(Component& c)
{
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
    ForSystems([&](WorldSystem& s) { s.ComponentDisabled(c); });
}

void World::QueueStart(Component& c)
{
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

void World::RunStarts()
{
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> list = std::move(startScratch_); // its room, not its items
        list.assign(startQueue_.begin(), startQueue_.end());
        startQueue_.clear();
        for (auto& r : list) {
            Component* c = r.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || c->IsDestroying()) continue;
            if (!c->IsActiveAndEnabled()) continue; // queued again on the next OnEnable
            c->started_ = true;
            c->Start();
        }
        list.clear();
        startScratch_ = std::move(list);
    }
}

void World::Destroy(SceneObject* obj, float delay)
{
    if (!obj || obj->IsDestroying()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<SceneObject>(obj), Time::Now() + delay});
        return;
    }
    obj->destroying_ = true;
    destroyQueue_.push_back(Ref<SceneObject>(obj));
}

void World::Destroy(Component* c)
{
    if (!c || c->IsDestroying()) return;
    c->destroying_ = true;
    componentDestroyQueue_.push_back(Ref<Component>(c));
}

void World::DestroyImmediate(SceneObject* obj)
{
    if (obj) DestroyNow(*obj);
}

void World::DestroyImmediate(Component* c)
{
    if (c) DestroyComponentNow(*c);
}

void World::CollectSubtree(SceneObject& obj, std::vector<SceneObject*>& out)
{
    out.push_back(&obj);
    for (Transform* t : obj.transform().Children()) CollectSubtree(t->Object(), out);
}

void World::DestroyNow(SceneObject& root)
{
    std::vector<SceneObject*> all;
    CollectSubtree(root, all);
    for (SceneObject* o : all) o->destroying_ = true;
    std::vector<Ref<SceneObject>> refs(all.begin(), all.end());
    // OnDisable for what was live, then OnDestroy for what woke up.
    for (auto& r : refs)
        if (SceneObject* o = r.Get())
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                c.destroying_ = true;
                Deactivate(c);
            }
    for (auto& r : refs)
        if (SceneObject* o = r.Get())
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.awoken_) c.OnDestroy();
                ForSystems([&](WorldSystem& s) { s.ComponentDestroyed(c); });
            }
    for (auto& r : refs)
        if (SceneObject* o = r.Get()) ForSystems([&](WorldSystem& s) { s.ObjectDestroyed(*o); });
    if (SceneObject* o = refs.front().Get()) o->transform().DetachFromParent();
    // Free deepest first so no transform outlives its children's pointers to it.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        SceneObject* o = it->Get();
        if (!o) continue;
        for (auto& c : o->components_) {
            Unlist(*c);
            auto q = std::find(startQueue_.begin(), startQueue_.end(), c.get());
            if (q != startQueue_.end()) *q = nullptr;
            --liveComponents_;
        }
        o->components_.clear();
        o->transform().children_.clear();
        o->transform().parent_ = nullptr;
        const uint32_t idx = o->listIndex_;
        objects_[idx].reset();
        --liveObjects_;
    }
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), nullptr), startQueue_.end());
    needsCompact_ = true;
}

void World::DestroyComponentNow(Component& c)
{
    SceneObject* o = c.object_;
    c.destroying_ = true;
    Deactivate(c);
    if (c.awoken_) c.OnDestroy();
    ForSystems([&](WorldSystem& s) { s.ComponentDestroyed(c); });
    Unlist(c);
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), &c), startQueue_.end());
    --liveComponents_;
    auto& list = o->components_;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }));
    needsCompact_ = true;
}

void World::Unlist(Component& c)
{
    components_[c.listIndex_] = nullptr;
    for (int h = 0; h < 4; ++h)
        if (c.hooks_ & (1 << h)) hookLists_[h][c.hookIndex_[h]] = nullptr;
}

void World::ProcessDestroys()
{
    const double now = Time::Now();
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].at <= now) {
            Destroy(delayedDestroys_[i].obj.Get());
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more: loop until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(*c);
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.Get()) DestroyNow(*o);
    }
}

void World::Compact()
{
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::size_t n = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) {
            objects_[i]->listIndex_ = static_cast<uint32_t>(n);
            objects_[n++] = std::move(objects_[i]);
        }
    objects_.resize(n);
    n = 0;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]) {
            components_[i]->listIndex_ = static_cast<uint32_t>(n);
            components_[n++] = components_[i];
        }
    components_.resize(n);
    for (int h = 0; h < 4; ++h) {
        auto& list = hookLists_[h];
        n = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]) {
                list[i]->hookIndex_[h] = static_cast<uint32_t>(n);
                list[n++] = list[i];
            }
        list.resize(n);
    }
}

template <int H>
void World::RunHook()
{
    auto& list = hookLists_[H];
    // Index loop: hooks may add components (the list grows) or destroy some (entries go null).
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        if constexpr (H == 0)
            c->FixedUpdate();
        else if constexpr (H == 1)
            c->Update();
        else if constexpr (H == 2)
            c->LateUpdate();
        else
            c->OnGUI();
    }
}

void World::DontDestroyOnLoad(SceneObject& obj)
{
    Transform* root = obj.transform().Root();
    MoveObjectToUnit(root->Object(), *persistentUnit_);
}

void World::MoveObjectToUnit(SceneObject& obj, ContentUnit& unit)
{
    if (obj.transform().Parent()) obj.transform().SetParent(nullptr, true);
    std::vector<SceneObject*> all;
    CollectSubtree(obj, all);
    for (SceneObject* o : all) o->unit_ = &unit;
}

SceneObject* World::Find(const std::string& path) const
{
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (!o || o->IsDestroying() || o->transform().Parent() || !o->ActiveInHierarchy() || o->Name() != first)
            continue;
        if (slash == std::string::npos) return o.get();
        if (Transform* t = o->transform().Find(std::string_view(path).substr(slash + 1))) return &t->Object();
    }
    return nullptr;
}

std::shared_ptr<UnitOperation> World::LoadUnitAsync(const std::string& name, UnitLoadOptions options)
{
    auto op = std::make_shared<UnitOperation>();
    op->name = name;
    unitOps_.push_back({op, options, false, 0});
    return op;
}

std::shared_ptr<UnitOperation> World::UnloadUnitAsync(ContentUnit& unit)
{
    auto op = std::make_shared<UnitOperation>();
    op->name = unit.Name();
    op->unit = &unit;
    unitOps_.push_back({op, {}, true, unit.Id()});
    return op;
}

ContentUnit& World::CreateUnit(const std::string& name)
{
    units_.push_back(std::unique_ptr<ContentUnit>(new ContentUnit(*this, name, nextUnitId_++)));
    units_.back()->loaded_ = true;
    return *units_.back();
}

ContentUnit* World::GetUnit(const std::string& name) const
{
    for (auto& u : units_)
        if (u->loaded_ && !u->persistent_ && u->name_ == name) return u.get();
    return nullptr;
}

std::vector<ContentUnit*> World::LoadedUnits() const
{
    std::vector<ContentUnit*> out;
    for (auto& u : units_)
        if (u->loaded_ && !u->persistent_) out.push_back(u.get());
    return out;
}

int World::AddUnitLoadedListener(UnitListener l)
{
    listeners_.push_back({nextListenerId_, true, std::move(l)});
    return nextListenerId_++;
}

int World::AddUnitUnloadedListener(UnitListener l)
{
    listeners_.push_back({nextListenerId_, false, std::move(l)});
    return nextListenerId_++;
}

void World::RemoveListener(int id)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.id == id; }),
                     listeners_.end());
}

void World::ProcessUnitOps()
{
    if (unitOps_.empty()) return;
    auto ops = std::move(unitOps_);
    unitOps_.clear();
    auto notify = [&](ContentUnit& u, bool loaded) {
        auto ls = listeners_;
        for (auto& l : ls)
            if (l.loaded == loaded) l.fn(u);
    };
    auto unload = [&](ContentUnit& u) {
        for (SceneObject* o : u.RootObjects()) DestroyNow(*o);
        u.loaded_ = false;
        if (activeUnit_ == &u) {
            activeUnit_ = nullptr;
            for (auto& other : units_)
                if (other->loaded_ && !other->persistent_) {
                    activeUnit_ = other.get();
                    break;
                }
            if (!activeUnit_) activeUnit_ = &CreateUnit("Main");
        }
        notify(u, false);
    };
    for (auto& p : ops) {
        if (p.unload) {
            auto it =
                std::find_if(units_.begin(), units_.end(), [&](auto& u) { return u->id_ == p.unitId && u->loaded_; });
            if (it != units_.end()) unload(**it);
            p.op->isDone = true;
            continue;
        }
        if (!p.options.additive)
            for (ContentUnit* u : LoadedUnits()) unload(*u);
        units_.push_back(std::unique_ptr<ContentUnit>(new ContentUnit(*this, p.op->name, nextUnitId_++)));
        ContentUnit& unit = *units_.back();
        unit.resetsLevelClock_ = p.options.resetsLevelClock;
        bool ok = false;
        BeginBatch();
        loadingUnit_ = &unit;
        if (unitLoader_) ok = unitLoader_(*this, unit);
        loadingUnit_ = nullptr;
        if (!ok) {
            for (SceneObject* o : unit.RootObjects()) DestroyNow(*o);
            batch_.erase(std::remove_if(batch_.begin(), batch_.end(),
                                        [&](Component* c) { return !HandleTable::Resolve(c->GetHandle()); }),
                         batch_.end());
            EndBatch();
            Log::Errorf("content unit '{}' could not be loaded; it will not arrive", p.op->name);
            p.op->failed = true;
            units_.pop_back();
            continue;
        }
        unit.loaded_ = true;
        if (unit.resetsLevelClock_) Time::MarkLevelLoaded();
        EndBatch();
        p.op->unit = &unit;
        p.op->isDone = true;
        Log::Infof("unit loaded: {}", unit.Name());
        notify(unit, true);
    }
    // Units that went away stay as records (pointers held by operations remain valid).
}

void World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> s)
{
    systemIndex_[type] = s.get();
    systems_.push_back(std::move(s));
    if (systemLoopDepth_ > 0)
        systemsUnsorted_ = true;
    else
        SortSystems();
}

void World::SortSystems()
{
    systemsUnsorted_ = false;
    std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a->Order() < b->Order(); });
}

void World::RequestQuit() { quitRequested_ = true; }

void World::SetFocus(bool focused)
{
    if (focused == focused_) return;
    focused_ = focused;
    Log::Info(focused ? "the player is back (focus)" : "the player has left (focus lost or in the background)");
    ForSystems([focused](WorldSystem& s) { s.FocusChanged(focused); });
}

void World::Step(float realDelta)
{
    Time::BeginFrame(realDelta);
    ForSystems([](WorldSystem& s) { s.BeginFrame(); });
    ProcessUnitOps();
    RunStarts();

    const float frameDelta = Time::DeltaTime();
    fixedAccumulator_ += frameDelta;
    const float fixedDt = Time::FixedDeltaTime();
    int steps = 0;
    while (fixedAccumulator_ >= fixedDt && steps < maxFixedSteps_) {
        Time::SetInFixedStep(true);
        Time::SetDeltaOverride(fixedDt);
        RunHook<0>();
        ForSystems([&](WorldSystem& s) { s.FixedStep(fixedDt); });
        Time::SetInFixedStep(false);
        fixedAccumulator_ -= fixedDt;
        ++steps;
    }
    if (steps == maxFixedSteps_ && fixedAccumulator_ >= fixedDt) fixedAccumulator_ = 0; // drop what cannot be caught up
    Time::SetDeltaOverride(frameDelta);

    RunHook<1>();
    ForSystems([](WorldSystem& s) { s.AfterUpdate(); });
    RunHook<2>();
    ForSystems([](WorldSystem& s) { s.Render(); });
    RunHook<3>();
    ForSystems([](WorldSystem& s) { s.EndOfFrame(); });
    ProcessDestroys();
    Compact();
}
} // namespace engine
