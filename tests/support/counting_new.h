#pragma once
// A counting operator new over the whole test binary, for the tests that prove a steady frame
// allocates nothing: include it in exactly one file of a binary and read g_allocations around
// the measured stretch. Sanitizer builds keep their own allocator (LR_COUNT_ALLOCATIONS is 0).
#include <atomic>
#include <cstdlib>
#include <new>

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

namespace
{
std::atomic<long> g_allocations{0};
}

#if LR_COUNT_ALLOCATIONS
void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
