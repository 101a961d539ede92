#pragma once
// Reference paths of content files, relative to the prefab root:
//   "Pieces/TopBurst"         the object at that path below the root
//   "" or "."                 the root itself
//   "/Camera/Main"            from the top level of the file (a scene's root objects)
//   "Pieces/TopBurst#Burst"   the first component of registered type Burst on that object
// A bare path in a component-typed reference picks the first component of the field's type.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/field_codec.h"

namespace engine
{
class Transform;

struct RefPath
{
    bool fromTop = false;                   ///< starts at the top level of the file
    std::vector<std::string_view> segments; ///< object names below the start
    std::string_view typeName;              ///< after '#', empty for none
    bool hasType = false;
};

/// Splits a path (views into text); false with a message when it is malformed.
bool ParseRefPath(std::string_view text, RefPath& out, std::string& error);

/// The component type named after '#' (null when none is named); false with a message when
/// the name is unknown or the reference is to an object.
bool RefPathType(const RefPath& path, const RefTraits& traits, const ComponentType*& type, std::string& error);

/// Index of the first of count candidates (get(i) -> const Object*) that is of type (when
/// named) and that the reference accepts; -1 when none is.
template <class Get>
int PickComponent(std::size_t count, Get&& get, const ComponentType* type, const RefTraits& traits)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Object* o = get(i);
        if (type && !type->IsInstance(o)) continue;
        if (traits.accepts(o)) return static_cast<int>(i);
    }
    return -1;
}

/// Resolves a path in a live hierarchy; null with a message when nothing matches.
Object* ResolveRefPath(const RefPath& path, const Transform& root, const RefTraits& traits, std::string& error);

/// The path that names target from root; null when target is none or outside root.
nlohmann::json RefPathOf(const Object* target, const Transform& root);

/// Reads values into live objects: references resolve at once below root.
class LiveReadContext final : public ReadContext
{
public:
    LiveReadContext(std::string file, const Transform& root, bool logErrors = true)
        : ReadContext(std::move(file), logErrors), root_(root)
    {}
    void ReadRef(const std::string& path, void* ref, const RefTraits& traits) override;

private:
    const Transform& root_;
};

/// Writes values of live objects: references become paths from root.
class LiveWriteContext final : public WriteContext
{
public:
    explicit LiveWriteContext(const Transform& root) : root_(root) {}
    nlohmann::json WriteRef(const Object* target, const RefTraits& traits) override;

private:
    const Transform& root_;
};
} // namespace engine
