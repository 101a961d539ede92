#include "engine/routine/routine_system.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine
{
namespace
{
using detail::RoutineState;
using detail::WaitKind;

/// Unique across worlds, so a handle kept from an earlier world never names a new routine.
uint32_t g_nextSerial = 1;

uint32_t NextSerial()
{
    const uint32_t s = g_nextSerial++;
    if (g_nextSerial == 0) g_nextSerial = 1;
    return s;
}

/// Slack on time waits, so frame times summed in floats end a wait on the frame it names.
constexpr double kTimeEpsilon = 1e-5;

bool Same(HandleTable::Handle a, HandleTable::Handle b) { return a.index == b.index && a.generation == b.generation; }

/// Destroys a routine's frames, innermost first.
void DestroyChain(Routine::Handle h)
{
    while (h) {
        Routine::Handle next = h.promise().continuation;
        h.destroy();
        h = next;
    }
}
} // namespace

namespace detail
{
void SetWait(RoutineState* st, WaitKind kind, float seconds)
{
    if (!st) {
        Log::Error("a routine awaited a wait without being started with StartRoutine; it will not resume");
        return;
    }
    st->wait = kind;
    st->waitFrame = Time::FrameCount();
    st->predicate = nullptr;
    if (kind == WaitKind::Seconds)
        st->until = Time::Now() + seconds;
    else if (kind == WaitKind::Realtime)
        st->until = Time::RealtimeSinceStartup() + seconds;
}

void SetWaitPredicate(RoutineState* st, WaitKind kind, std::function<bool()> predicate)
{
    SetWait(st, kind, 0);
    if (!st) return;
    if (!predicate) st->wait = WaitKind::NextFrame; // nothing to wait for
    st->predicate = std::move(predicate);
}
} // namespace detail

bool RoutineHandle::IsRunning() const
{
    const RoutineSystem* s = RoutineSystem::Find();
    return s && s->IsRunning(*this);
}

void RoutineHandle::Stop() const
{
    if (RoutineSystem* s = RoutineSystem::Find()) s->Stop(*this);
}

RoutineHandle StartRoutine(Component& owner, Routine routine)
{
    RoutineSystem* s = RoutineSystem::Get();
    if (!s) {
        Log::Error("routine not started: there is no world");
        return {};
    }
    return s->Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

int StopAllRoutines(const Component& owner)
{
    RoutineSystem* s = RoutineSystem::Find();
    return s ? s->StopAll(owner) : 0;
}

RoutineSystem::RoutineSystem(World&)
{
    states_.reserve(64);
    free_.reserve(64);
}

RoutineSystem::~RoutineSystem()
{
    for (auto& st : states_)
        if (st->live) {
            st->running = false;
            Finish(*st);
        }
}

RoutineSystem* RoutineSystem::Get()
{
    World* w = World::Current();
    return w ? &w->System<RoutineSystem>() : nullptr;
}

RoutineSystem* RoutineSystem::Find()
{
    World* w = World::Current();
    return w ? w->FindSystem<RoutineSystem>() : nullptr;
}

RoutineState& RoutineSystem::Acquire()
{
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(states_.size());
        states_.push_back(std::make_unique<RoutineState>());
    }
    RoutineState& st = *states_[index];
    st = RoutineState{};
    st.index = index;
    st.serial = NextSerial();
    st.live = true;
    return st;
}

RoutineHandle RoutineSystem::Start(Component& owner, Routine routine)
{
    if (!routine) {
        Log::Warning("routine not started: it is empty");
        return {};
    }
    if (owner.IsDestroying() || owner.gameObject().IsDestroying()) {
        Log::Warningf("routine not started: '{}' is being destroyed", owner.gameObject().Name());
        return {};
    }
    if (!owner.gameObject().ActiveInHierarchy()) {
        Log::Warningf("routine not started: the object '{}' is inactive", owner.gameObject().Name());
        return {};
    }
    RoutineState& st = Acquire();
    st.owner = owner.GetHandle();
    st.ownerObject = owner.gameObject().GetHandle();
    Routine::Handle h = routine.Release();
    h.promise().state = &st;
    st.leaf = h;
    const RoutineHandle handle(st.index, st.serial);
    Resume(st);
    return handle;
}

const RoutineState* RoutineSystem::Lookup(const RoutineHandle& h) const
{
    if (h.serial_ == 0 || h.index_ >= states_.size()) return nullptr;
    const RoutineState& st = *states_[h.index_];
    return st.live && st.serial == h.serial_ ? &st : nullptr;
}

bool RoutineSystem::IsRunning(const RoutineHandle& h) const
{
    const RoutineState* st = Lookup(h);
    return st && !st->stopRequested && !st->done && !st->failed;
}

void RoutineSystem::Stop(const RoutineHandle& h)
{
    if (const RoutineState* st = Lookup(h)) Finish(*states_[st->index]);
}

int RoutineSystem::StopAll(const Component& owner)
{
    int n = 0;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        RoutineState& st = *states_[i];
        if (st.live && !st.stopRequested && Same(st.owner, owner.GetHandle())) {
            Finish(st);
            ++n;
        }
    }
    return n;
}

int RoutineSystem::RunningCount() const
{
    int n = 0;
    for (auto& st : states_) n += st->live && !st->stopRequested ? 1 : 0;
    return n;
}

int RoutineSystem::RunningCount(const Component& owner) const
{
    int n = 0;
    for (auto& st : states_) n += st->live && !st->stopRequested && Same(st->owner, owner.GetHandle()) ? 1 : 0;
    return n;
}

bool RoutineSystem::OwnerOk(const RoutineState& st) const
{
    const auto* c = static_cast<const Component*>(HandleTable::Resolve(st.owner));
    if (!c || c->IsDestroying()) return false;
    const SceneObject& o = c->gameObject();
    return !o.IsDestroying() && o.ActiveInHierarchy();
}

void RoutineSystem::Finish(RoutineState& st)
{
    if (!st.live) return;
    if (st.running) {
        st.stopRequested = true; // after the step that asked for it
        return;
    }
    st.live = false;
    st.serial = 0;
    st.predicate = nullptr;
    Routine::Handle leaf = st.leaf;
    st.leaf = {};
    // Frame destructors may start or stop routines; this slot is reusable only afterwards.
    DestroyChain(leaf);
    free_.push_back(st.index);
}

void RoutineSystem::Resume(RoutineState& st)
{
    st.running = true;
    st.wait = WaitKind::NextFrame; // what an unknown awaitable amounts to
    st.waitFrame = Time::FrameCount();
    st.predicate = nullptr;
    st.resumedAtEndOfFrame = inEndOfFrame_;
    st.leaf.resume();
    st.running = false;
    if (st.done || st.failed || st.stopRequested) Finish(st);
}

bool RoutineSystem::Ready(RoutineState& st)
{
    switch (st.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return Time::Now() + kTimeEpsilon >= st.until;
    case WaitKind::Realtime: return Time::RealtimeSinceStartup() + kTimeEpsilon >= st.until;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Until:
    case WaitKind::While: {
        // The predicate may stop this routine or destroy its owner: hold the frames meanwhile.
        st.running = true;
        bool value = false;
        try {
            value = st.predicate();
        } catch (const std::exception& e) {
            Log::Errorf("routine stopped: its wait condition threw '{}'", e.what());
            st.failed = true;
        } catch (...) {
            Log::Error("routine stopped: its wait condition threw");
            st.failed = true;
        }
        st.running = false;
        if (st.failed || st.stopRequested || !OwnerOk(st)) {
            Finish(st);
            return false;
        }
        return st.wait == WaitKind::Until ? value : !value;
    }
    }
    return false;
}

void RoutineSystem::AfterUpdate()
{
    const int64_t frame = Time::FrameCount();
    // Routines started during this pass wait at least until the next frame (waitFrame == frame).
    for (std::size_t i = 0; i < states_.size(); ++i) {
        RoutineState& st = *states_[i];
        if (!st.live || st.running || st.wait == WaitKind::EndOfFrame || st.waitFrame >= frame) continue;
        if (!OwnerOk(st)) {
            Finish(st);
            continue;
        }
        if (Ready(st) && st.live) Resume(st);
    }
}

void RoutineSystem::EndOfFrame()
{
    const int64_t frame = Time::FrameCount();
    inEndOfFrame_ = true;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        RoutineState& st = *states_[i];
        if (!st.live || st.running || st.wait != WaitKind::EndOfFrame) continue;
        if (st.waitFrame == frame && st.resumedAtEndOfFrame) continue; // asked at this end of frame: the next one
        if (!OwnerOk(st)) {
            Finish(st);
            continue;
        }
        Resume(st);
    }
    inEndOfFrame_ = false;
}

void RoutineSystem::ObjectDeactivated(SceneObject& obj)
{
    for (std::size_t i = 0; i < states_.size(); ++i) {
        RoutineState& st = *states_[i];
        if (st.live && Same(st.ownerObject, obj.GetHandle())) Finish(st);
    }
}

void RoutineSystem::ComponentDestroyed(Component& c)
{
    for (std::size_t i = 0; i < states_.size(); ++i) {
        RoutineState& st = *states_[i];
        if (st.live && Same(st.owner, c.GetHandle())) Finish(st);
    }
}

void RoutineSystem::ObjectDestroyed(SceneObject& obj) { ObjectDeactivated(obj); }
} // namespace engine
