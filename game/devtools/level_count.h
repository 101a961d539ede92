#pragma once
// How many levels the level file holds, for the tools that walk through the levels (the
// level drop-down, the preview capture). Tests and tools may put in a count of their own.
#include <cstddef>
#include <functional>

namespace devtools
{
/// Entries of the level file (0 while there is none).
std::size_t LevelCount();
/// Replaces where the count comes from; none: back to the level file.
void SetLevelCountSource(std::function<std::size_t()> source);
} // namespace devtools
