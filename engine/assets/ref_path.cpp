#include "engine/assets/ref_path.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine
{
bool ParseRefPath(std::string_view text, RefPath& out, std::string& error)
{
    out = RefPath{};
    std::string_view obj = text;
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        obj = text.substr(0, hash);
        out.typeName = text.substr(hash + 1);
        out.hasType = true;
        if (out.typeName.empty()) {
            error = "empty component type after '#' in '" + std::string(text) + "'";
            return false;
        }
    }
    if (!obj.empty() && obj.front() == '/') {
        out.fromTop = true;
        obj.remove_prefix(1);
    }
    while (!obj.empty()) {
        const auto slash = obj.find('/');
        const std::string_view seg = obj.substr(0, slash);
        if (seg.empty()) {
            error = "empty name in path '" + std::string(text) + "'";
            return false;
        }
        if (seg == "..") {
            error = "'..' is not allowed in path '" + std::string(text) + "'";
            return false;
        }
        if (seg != ".") out.segments.push_back(seg);
        if (slash == std::string_view::npos) break;
        obj.remove_prefix(slash + 1);
        if (obj.empty()) {
            error = "path '" + std::string(text) + "' ends with '/'";
            return false;
        }
    }
    if (out.fromTop && out.segments.empty()) {
        error = "path '" + std::string(text) + "' names no top-level object after '/'";
        return false;
    }
    return true;
}

bool RefPathType(const RefPath& path, const RefTraits& traits, const ComponentType*& type, std::string& error)
{
    type = nullptr;
    if (!path.hasType) return true;
    if (!traits.component) {
        error = "a reference to an object cannot name a component ('#" + std::string(path.typeName) + "')";
        return false;
    }
    type = ComponentRegistry::Instance().Find(path.typeName);
    if (!type) {
        error = "unknown component type '" + std::string(path.typeName) + "'";
        return false;
    }
    return true;
}

Object* ResolveRefPath(const RefPath& path, const Transform& root, const RefTraits& traits, std::string& error)
{
    const ComponentType* type = nullptr;
    if (!RefPathType(path, traits, type, error)) return nullptr;
    const Transform* cur = &root;
    std::size_t i = 0;
    if (path.fromTop) {
        while (cur->Parent()) cur = cur->Parent();
        if (cur->Object().Name() != path.segments[0]) {
            error = "no top-level object '" + std::string(path.segments[0]) + "'";
            return nullptr;
        }
        i = 1;
    }
    for (; i < path.segments.size(); ++i) {
        const Transform* next = nullptr;
        for (const Transform* c : cur->Children())
            if (c->Object().Name() == path.segments[i]) {
                next = c;
                break;
            }
        if (!next) {
            error = "no object '" + std::string(path.segments[i]) + "' below '" + cur->Object().Name() + "'";
            return nullptr;
        }
        cur = next;
    }
    SceneObject& obj = const_cast<SceneObject&>(cur->Object());
    if (!traits.component) return &obj;
    const auto& comps = obj.Components();
    const int k = PickComponent(
        comps.size(), [&](std::size_t j) -> const Object* { return comps[j].get(); }, type, traits);
    if (k < 0) {
        error = "no component " + (type ? type->Name() : traits.typeName()) + " on '" + obj.Name() + "'";
        return nullptr;
    }
    return comps[static_cast<std::size_t>(k)].get();
}

nlohmann::json RefPathOf(const Object* target, const Transform& root)
{
    if (!target) return nullptr;
    const auto* comp = dynamic_cast<const Component*>(target);
    const SceneObject* obj = comp ? &comp->gameObject() : dynamic_cast<const SceneObject*>(target);
    if (!obj) return nullptr;
    std::vector<const std::string*> names;
    const Transform* t = &obj->transform();
    for (; t && t != &root; t = t->Parent()) names.push_back(&t->Object().Name());
    if (!t) return nullptr;
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    if (comp) {
        if (const ComponentType* type = ComponentRegistry::Instance().TypeOf(*comp)) path += "#" + type->Name();
    }
    if (path.empty()) path = ".";
    return path;
}

void LiveReadContext::ReadRef(const std::string& text, void* ref, const RefTraits& traits)
{
    RefPath path;
    std::string error;
    Object* target = nullptr;
    if (ParseRefPath(text, path, error)) target = ResolveRefPath(path, root_, traits, error);
    if (!target) {
        Error(error);
        return;
    }
    traits.assign(ref, target);
}

nlohmann::json LiveWriteContext::WriteRef(const Object* target, const RefTraits&) { return RefPathOf(target, root_); }
} // namespace engine
