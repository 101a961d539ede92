#pragma once
// A list of strings set up with an object in its content file.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace Ravo
{
class StringList : public engine::Component
{
public:
    std::vector<std::string> strings;

    int Count() const { return static_cast<int>(strings.size()); }
    /// The element at index; outside the list an error line and an empty string.
    const std::string& operator[](int index) const;
    /// Some element equals name exactly (ordinal comparison).
    bool Contains(std::string_view name) const;
};
} // namespace Ravo
