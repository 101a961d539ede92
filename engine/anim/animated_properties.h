#pragma once
// Float properties beyond the transform that clips may drive, by name ("alpha" for a UI
// group's opacity, registered by the UI module). A property names how to find its component
// on a part and how to set the value.
#include <string>
#include <string_view>

namespace engine
{
class Component;
class SceneObject;

struct AnimatedFloatProperty
{
    /// The component on the part that holds the property, or none.
    Component* (*find)(SceneObject& part) = nullptr;
    void (*set)(Component& target, float value) = nullptr;
};

class AnimatedProperties
{
public:
    /// Registers (or replaces) the property of that name.
    static void Register(std::string name, AnimatedFloatProperty property);
    /// The property, or none when nobody registered it.
    static const AnimatedFloatProperty* Find(std::string_view name);
};
} // namespace engine
