#include "engine/anim/animated_properties.h"

#include <map>

namespace engine
{
namespace
{
std::map<std::string, AnimatedFloatProperty, std::less<>>& Table()
{
    static std::map<std::string, AnimatedFloatProperty, std::less<>> t;
    return t;
}
} // namespace

void AnimatedProperties::Register(std::string name, AnimatedFloatProperty property)
{
    Table()[std::move(name)] = property;
}

const AnimatedFloatProperty* AnimatedProperties::Find(std::string_view name)
{
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}
} // namespace engine
