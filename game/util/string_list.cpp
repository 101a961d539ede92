#include "game/util/string_list.h"

#include <algorithm>

#include "engine/core/log.h"

namespace Ravo
{
const std::string& StringList::operator[](int index) const
{
    static const std::string empty;
    if (index < 0 || index >= Count()) {
        engine::Log::Errorf("StringList: index {} is outside the list of {} strings", index, Count());
        return empty;
    }
    return strings[static_cast<std::size_t>(index)];
}

bool StringList::Contains(std::string_view name) const
{
    return std::any_of(strings.begin(), strings.end(), [&](const std::string& s) { return s == name; });
}
} // namespace Ravo
