#pragma once
// Starting and stopping routines, and the world system that resumes them: once a frame after
// Update (before the tweens) and at the end of the frame. A routine belongs to a component:
// it stops, destroyed without resuming, when that component or its object is destroyed or the
// object is deactivated (disabling only the component does not stop it).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/routine/routine.h"

namespace engine
{
class World;

/// A started routine. Safe to keep after the routine has ended: it then reads as not running.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }
    void Reset() { index_ = serial_ = 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineSystem;
    RoutineHandle(uint32_t index, uint32_t serial) : index_(index), serial_(serial) {}
    uint32_t index_ = 0;
    uint32_t serial_ = 0; ///< 0 names no routine; unique for the life of the process
};

/// Runs the routine's first step now, until its first co_await. Refused (with a warning, the
/// routine discarded) when the owner's object is inactive or the owner is being destroyed.
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(const RoutineHandle& handle);
/// Returns how many were stopped.
int StopAllRoutines(const Component& owner);

namespace detail
{
enum class WaitKind : uint8_t
{
    NextFrame,
    Seconds,
    Realtime,
    EndOfFrame,
    Until,
    While,
};

struct RoutineState
{
    uint32_t index = 0, serial = 0;
    bool live = false;
    bool running = false; ///< inside a resume (or its wait check): stops are deferred
    bool stopRequested = false;
    bool done = false;
    bool failed = false;
    bool resumedAtEndOfFrame = false;
    WaitKind wait = WaitKind::NextFrame;
    int64_t waitFrame = 0; ///< frame count when the wait began
    double until = 0;      ///< seconds on the wait's clock
    std::function<bool()> predicate;
    Routine::Handle leaf; ///< the innermost running frame; its continuations lead to the root
    HandleTable::Handle owner, ownerObject;
};

void SetWait(RoutineState* state, WaitKind kind, float seconds);
void SetWaitPredicate(RoutineState* state, WaitKind kind, std::function<bool()> predicate);
} // namespace detail

class RoutineSystem final : public WorldSystem
{
public:
    /// Before the tweens within each hook.
    static constexpr int kOrder = -20;

    explicit RoutineSystem(World& world);
    ~RoutineSystem() override;
    int Order() const override { return kOrder; }
    void AfterUpdate() override;
    void EndOfFrame() override;
    void ObjectDeactivated(SceneObject& obj) override;
    void ComponentDestroyed(Component& c) override;
    void ObjectDestroyed(SceneObject& obj) override;

    /// The current world's system (made on first use); null with no world.
    static RoutineSystem* Get();
    static RoutineSystem* Find();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    int StopAll(const Component& owner);
    bool IsRunning(const RoutineHandle& handle) const;
    /// Routines alive (started and not yet ended or stopped).
    int RunningCount() const;
    int RunningCount(const Component& owner) const;

private:
    detail::RoutineState& Acquire();
    bool OwnerOk(const detail::RoutineState& st) const;
    bool Ready(detail::RoutineState& st);
    void Resume(detail::RoutineState& st);
    /// Destroys the routine's frames now, or after its resume when it is running.
    void Finish(detail::RoutineState& st);
    const detail::RoutineState* Lookup(const RoutineHandle& h) const;

    std::vector<std::unique_ptr<detail::RoutineState>> states_;
    std::vector<uint32_t> free_;
    bool inEndOfFrame_ = false;
};
} // namespace engine
