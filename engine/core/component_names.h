#pragma once
// The names component classes are registered under for content files, by C++ type. The
// component registry (engine/assets) names each class as it registers it, so a component knows
// its type name, Component::TypeName(), without the core depending on the registry.
#include <string>
#include <typeindex>

namespace engine::ComponentNames
{
/// Names a class; the first name a class gets stays.
void Set(std::type_index type, const std::string& name);
/// The class's name, or "" when it has none. The text lives as long as the process.
const char* Of(std::type_index type);
} // namespace engine::ComponentNames
