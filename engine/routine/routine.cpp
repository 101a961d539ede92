#include "engine/routine/routine.h"

#include <exception>
#include <new>

#include "engine/core/log.h"
#include "engine/routine/routine_system.h"

#if defined(__SANITIZE_ADDRESS__)
#define LR_ROUTINE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LR_ROUTINE_POOL 0
#endif
#endif
#ifndef LR_ROUTINE_POOL
#define LR_ROUTINE_POOL 1 // sanitizer builds see every frame's own allocation, to catch misuse
#endif

namespace engine
{
namespace detail
{
namespace
{
// Frame pool, main thread only: free blocks in power-of-two classes from 64 bytes to 4 KiB,
// linked through their first bytes. Kept for the life of the process (bounded by peak use).
constexpr int kClasses = 7;
constexpr std::size_t kSmallest = 64;
struct FreeBlock
{
    FreeBlock* next;
};
FreeBlock* g_free[kClasses] = {};

int ClassOf(std::size_t size)
{
    std::size_t c = kSmallest;
    for (int i = 0; i < kClasses; ++i, c <<= 1)
        if (size <= c) return i;
    return -1;
}
} // namespace

void* AllocateRoutineFrame(std::size_t size)
{
    if (LR_ROUTINE_POOL) {
        const int k = ClassOf(size);
        if (k >= 0) {
            if (FreeBlock* b = g_free[k]) {
                g_free[k] = b->next;
                return b;
            }
            return ::operator new(kSmallest << k);
        }
    }
    return ::operator new(size);
}

void FreeRoutineFrame(void* p, std::size_t size) noexcept
{
    if (!p) return;
    if (LR_ROUTINE_POOL) {
        const int k = ClassOf(size);
        if (k >= 0) {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = g_free[k];
            g_free[k] = b;
            return;
        }
    }
    ::operator delete(p);
}
} // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept
{
    promise_type& p = h.promise();
    if (p.state && p.state->failed) return std::noop_coroutine();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation; // the awaiting routine goes on in the same step
    }
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("routine stopped: it threw '{}'", e.what());
    } catch (...) {
        Log::Error("routine stopped: it threw");
    }
    if (state) state->failed = true;
}

Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine()
{
    if (handle_) handle_.destroy(); // never started: destroyed without running
}

Routine::Handle Routine::Release() noexcept
{
    Handle h = handle_;
    handle_ = {};
    return h;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept
{
    promise_type& pp = parent.promise();
    promise_type& cp = child.promise();
    cp.state = pp.state;
    cp.continuation = parent;
    if (pp.state) pp.state->leaf = child;
    return child; // its first step runs now
}

void Routine::Awaiter::await_resume() noexcept
{
    // The nested routine has ended (it is parked at its final suspend): its frame goes now.
    child.destroy();
    child = {};
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept
{
    detail::SetWait(h.promise().state, detail::WaitKind::Seconds, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept
{
    detail::SetWait(h.promise().state, detail::WaitKind::Realtime, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept
{
    detail::SetWait(h.promise().state, detail::WaitKind::NextFrame, 0);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept
{
    detail::SetWait(h.promise().state, detail::WaitKind::EndOfFrame, 0);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept
{
    detail::SetWaitPredicate(h.promise().state, detail::WaitKind::Until, std::move(predicate));
}

void WaitWhile::await_suspend(Routine::Handle h) noexcept
{
    detail::SetWaitPredicate(h.promise().state, detail::WaitKind::While, std::move(predicate));
}
} // namespace engine
