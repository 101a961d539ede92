#pragma once
// Routines: functions that run across frames, on C++20 coroutines.
//
//   Routine Character::LoopAngle(float start)    // a member function: `this` stays valid, since
//   {                                            // the routine dies with its owner
//       angle = start;
//       for (;;) {
//           if (angle >= maxAngle) co_await WaitForSeconds(sleepTimeInLoop);
//           angle += Time::DeltaTime() * 100;
//           co_await WaitForEndOfFrame();
//       }
//   }
//   sweep = StartRoutine(*this, LoopAngle(20));  // runs to its first co_await before returning
//   StopRoutine(sweep);
//
// Waits: WaitForSeconds (scaled time), WaitForSecondsRealtime (the platform clock), NextFrame
// (the next frame's routine phase, after Update), WaitForEndOfFrame (this frame, after
// rendering), WaitUntil / WaitWhile (checked once a frame), and another Routine (runs inside
// this one from its first step; this one goes on when it ends). A lambda coroutine must not
// capture: its captures die with the lambda, before the routine runs on.
#include <coroutine>
#include <cstddef>
#include <functional>

namespace engine
{
namespace detail
{
struct RoutineState;
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* p, std::size_t size) noexcept;
} // namespace detail

/// The return type of a routine. Owns the coroutine until it is started (StartRoutine) or awaited.
class [[nodiscard]] Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type
    {
        detail::RoutineState* state = nullptr; ///< the started routine this frame runs in
        Handle continuation;                   ///< the routine awaiting this one, if nested

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        /// Logs the error and stops the whole routine (exceptions never leave the frame loop).
        void unhandled_exception() noexcept;
        // Frames come from a pool, so starting routines in a steady frame does not allocate.
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::FreeRoutineFrame(p, size); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the coroutine.
    Handle Release() noexcept;

    /// Awaiting a routine runs it inside the awaiting one.
    struct Awaiter
    {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept;
    };
    Awaiter operator co_await() && noexcept { return Awaiter{Release()}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Resumes after this many seconds of scaled time (from the next frame on).
struct WaitForSeconds
{
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes after this many seconds of real time (Time::RealtimeSinceStartup), whatever the time scale.
struct WaitForSecondsRealtime
{
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine phase (after Update).
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the end of this frame (after LateUpdate and rendering); awaited at the end of a
/// frame, at the end of the next one.
struct WaitForEndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the routine phase of the first later frame where the predicate is true.
struct WaitUntil
{
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the routine phase of the first later frame where the predicate is false.
struct WaitWhile
{
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
} // namespace engine
