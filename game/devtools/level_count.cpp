#include "game/devtools/level_count.h"

namespace devtools
{
namespace
{
std::function<std::size_t()>& Source()
{
    static std::function<std::size_t()> source;
    return source;
}
} // namespace

std::size_t LevelCount()
{
    if (auto& source = Source()) return source();
    return 0;
}

void SetLevelCountSource(std::function<std::size_t()> source) { Source() = std::move(source); }
} // namespace devtools
