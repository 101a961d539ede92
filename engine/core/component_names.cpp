#include "engine/core/component_names.h"

#include <unordered_map>

namespace engine::ComponentNames
{
namespace
{
// Nodes of an unordered_map stay where they are when it grows, so the texts handed out stay valid.
std::unordered_map<std::type_index, std::string>& Names()
{
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}
} // namespace

void Set(std::type_index type, const std::string& name) { Names().emplace(type, name); }

const char* Of(std::type_index type)
{
    const auto& names = Names();
    auto it = names.find(type);
    return it == names.end() ? "" : it->second.c_str();
}
} // namespace engine::ComponentNames
