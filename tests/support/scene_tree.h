#pragma once
// Counting what a scene holds, for the tests that check nothing is left behind.
#include <cstddef>

#include "engine/core/transform.h"

namespace testsupport
{
/// The object under t and every object below it.
inline std::size_t CountTree(const engine::Transform& t)
{
    std::size_t n = 1;
    for (const engine::Transform* c : t.Children()) n += CountTree(*c);
    return n;
}
} // namespace testsupport
