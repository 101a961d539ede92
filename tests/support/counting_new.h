#pragma once
// A counting operator new over the whole test binary, for the tests that prove a steady frame
// allocates nothing: include it in any file of a binary (several files share one counter and one
// replacement, which is weak so that the copies fold) and read g_allocations around the
// measured stretch. Sanitizer builds keep their own allocator (LR_COUNT_ALLOCATIONS is 0).
//
// To find where a stretch allocates, set g_traceAllocations around it and run the test with
// LR_ALLOC_TRACE=1: each allocation then prints its call stack to stderr (addresses resolve
// with addr2line -f -C -e <binary> <+offset>).
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__) || defined(__linux__)
#include <execinfo.h>
#include <unistd.h>
#define LR_CAN_TRACE_ALLOCATIONS 1
#else
#define LR_CAN_TRACE_ALLOCATIONS 0
#endif

#if defined(__SANITIZE_ADDRESS__)
#define LR_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LR_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef LR_COUNT_ALLOCATIONS
#define LR_COUNT_ALLOCATIONS 1
#endif

inline std::atomic<long> g_allocations{0};
/// Print the stack of each allocation while set (and LR_ALLOC_TRACE is in the environment).
inline std::atomic<bool> g_traceAllocations{false};

inline void TraceAllocation(std::size_t n)
{
#if LR_CAN_TRACE_ALLOCATIONS
    static const bool wanted = std::getenv("LR_ALLOC_TRACE") != nullptr;
    thread_local bool inside = false; // backtrace() may allocate the first time
    if (!wanted || inside || !g_traceAllocations.load(std::memory_order_relaxed)) return;
    inside = true;
    char head[64];
    int len = 0;
    const char* tag = "--- allocation of ";
    while (tag[len]) {
        head[len] = tag[len];
        ++len;
    }
    char digits[24];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n && d < 24);
    while (d) head[len++] = digits[--d];
    head[len++] = '\n';
    (void)!write(2, head, static_cast<std::size_t>(len));
    void* frames[40];
    const int count = backtrace(frames, 40);
    backtrace_symbols_fd(frames, count, 2);
    inside = false;
#else
    (void)n;
#endif
}

/// A line in the trace between stretches (say, "frame" 12 or "laying frame" 13).
inline void TraceMark(const char* text, long number)
{
#if LR_CAN_TRACE_ALLOCATIONS
    if (!std::getenv("LR_ALLOC_TRACE")) return;
    char line[96];
    int len = 0;
    for (const char* c = "=== "; *c;) line[len++] = *c++;
    for (const char* c = text; *c && len < 64;) line[len++] = *c++;
    line[len++] = ' ';
    if (number < 0) {
        line[len++] = '-';
        number = -number;
    }
    char digits[24];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number && d < 24);
    while (d) line[len++] = digits[--d];
    line[len++] = '\n';
    (void)!write(2, line, static_cast<std::size_t>(len));
#else
    (void)text;
    (void)number;
#endif
}

#if LR_COUNT_ALLOCATIONS
// The replacements pair malloc with free; GCC, seeing through them, would call that a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
__attribute__((weak)) void* operator new(std::size_t n)
{
    ++g_allocations;
    TraceAllocation(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((weak)) void* operator new[](std::size_t n) { return operator new(n); }
__attribute__((weak)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
