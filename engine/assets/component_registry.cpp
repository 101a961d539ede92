#include "engine/assets/component_registry.h"

#include <algorithm>

#include "engine/assets/ref_path.h"
#include "engine/core/component_names.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine
{
namespace detail
{
const UserType* FindUserType(std::type_index type) { return ComponentRegistry::Instance().FindUserType(type); }
const EnumTable* FindEnum(std::type_index type) { return ComponentRegistry::Instance().FindEnum(type); }
std::string ComponentTypeName(std::type_index type)
{
    if (const ComponentType* t = ComponentRegistry::Instance().TypeOf(type)) return t->Name();
    return DemangledName(type);
}
} // namespace detail

const FieldInfo* ComponentType::FindField(std::string_view name) const
{
    for (const FieldInfo* f : fields_)
        if (f->Name() == name) return f;
    return nullptr;
}

void ComponentType::CopyFields(const Component& src, Component& dst, CloneContext& ctx) const
{
    const void* s = static_cast<const Component*>(&src);
    void* d = static_cast<Component*>(&dst);
    for (const FieldInfo* f : fields_) f->Copy(s, d, ctx);
}

void ComponentType::AddField(std::unique_ptr<FieldInfo> f)
{
    if (FindField(f->Name())) {
        Log::Errorf("component type '{}': field '{}' is registered twice; the second is ignored", name_, f->Name());
        return;
    }
    fields_.push_back(f.get());
    own_.push_back(std::move(f));
}

void ComponentType::IncludeBase(const ComponentType& base)
{
    base_ = &base;
    std::vector<const FieldInfo*> merged;
    for (const FieldInfo* f : base.fields_)
        if (!FindField(f->Name())) merged.push_back(f);
    merged.insert(merged.end(), fields_.begin(), fields_.end());
    fields_ = std::move(merged);
}

const FieldInfo* StructType::FindField(std::string_view name) const
{
    for (auto& f : fields_)
        if (f->Name() == name) return f.get();
    return nullptr;
}

void StructType::AddField(std::unique_ptr<FieldInfo> f)
{
    if (FindField(f->Name())) {
        Log::Errorf("struct type '{}': field '{}' is registered twice; the second is ignored", name_, f->Name());
        return;
    }
    hasRefs_ = hasRefs_ || f->HasRefs();
    fields_.push_back(std::move(f));
}

bool StructType::Read(const nlohmann::json& j, void* value, ReadContext& ctx) const
{
    if (!j.is_object()) {
        ctx.Error("expected object (" + name_ + ")");
        return false;
    }
    for (auto& [key, v] : j.items()) {
        if (key.starts_with("//")) continue; // a note for the content's authors
        PointerScope s(ctx, key);
        const FieldInfo* f = FindField(key);
        if (!f) {
            ctx.Error("unknown field '" + key + "' of " + name_);
            continue;
        }
        f->Read(v, value, ctx);
    }
    return true;
}

nlohmann::json StructType::Write(const void* value, WriteContext& ctx) const
{
    nlohmann::json o = nlohmann::json::object();
    for (auto& f : fields_) o[f->Name()] = f->Write(value, ctx);
    return o;
}

void StructType::Copy(const void* src, void* dst, CloneContext& ctx) const
{
    if (!hasRefs_) {
        assign_(src, dst);
        return;
    }
    for (auto& f : fields_) f->Copy(src, dst, ctx);
}

ComponentRegistry& ComponentRegistry::Instance()
{
    static ComponentRegistry registry;
    return registry;
}

ComponentType* ComponentRegistry::AddType(std::string name, std::type_index type, ComponentType::CreateFn create,
                                          ComponentType::IsFn is)
{
    auto byName = byName_.find(name);
    auto byType = byType_.find(type);
    if (byName != byName_.end() && byType != byType_.end() && byName->second == byType->second)
        return nullptr; // the same registration again
    if (byName != byName_.end()) {
        Log::Errorf("component type name '{}' is taken by another class; {} is not registered", name,
                    detail::DemangledName(type));
        return nullptr;
    }
    if (byType != byType_.end()) {
        Log::Errorf("component class already registered as '{}'; the name '{}' is ignored", byType->second->Name(),
                    name);
        return nullptr;
    }
    ComponentNames::Set(type, name);
    types_.push_back(std::make_unique<ComponentType>(std::move(name), type, create, is));
    ComponentType* t = types_.back().get();
    byName_.emplace(t->Name(), t);
    byType_.emplace(type, t);
    return t;
}

bool ComponentRegistry::AddUserType(std::type_index type, std::unique_ptr<UserType> t)
{
    if (userTypes_.count(type)) return false; // registered already: keep the first
    userTypes_.emplace(type, std::move(t));
    return true;
}

void ComponentRegistry::AddEnum(std::type_index type, EnumTable t)
{
    if (enums_.count(type)) return;
    enums_.emplace(type, std::make_unique<EnumTable>(std::move(t)));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::TypeOf(std::type_index type) const
{
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::Types() const
{
    std::vector<const ComponentType*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

const UserType* ComponentRegistry::FindUserType(std::type_index type) const
{
    auto it = userTypes_.find(type);
    return it == userTypes_.end() ? nullptr : it->second.get();
}

const EnumTable* ComponentRegistry::FindEnum(std::type_index type) const
{
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : it->second.get();
}

namespace
{
const Transform& RootOf(const Component& c, const Transform* root)
{
    if (root) return *root;
    const Transform* t = &c.transform();
    while (t->Parent()) t = t->Parent();
    return *t;
}
} // namespace

nlohmann::json ComponentRegistry::GetField(const Component& c, std::string_view field, const Transform* root) const
{
    const ComponentType* type = TypeOf(c);
    const FieldInfo* f = type ? type->FindField(field) : nullptr;
    if (!f) {
        Log::Errorf("{} has no registered field '{}'", type ? type->Name() : detail::DemangledName(typeid(c)), field);
        return nullptr;
    }
    LiveWriteContext ctx(RootOf(c, root));
    return f->Write(static_cast<const Component*>(&c), ctx);
}

bool ComponentRegistry::SetField(Component& c, std::string_view field, const nlohmann::json& value, std::string* error,
                                 const Transform* root) const
{
    const ComponentType* type = TypeOf(c);
    const std::string label = type ? type->Name() : detail::DemangledName(typeid(c));
    const FieldInfo* f = type ? type->FindField(field) : nullptr;
    if (!f) {
        const std::string e = label + " has no registered field '" + std::string(field) + "'";
        Log::Error(e);
        if (error) *error = e;
        return false;
    }
    LiveReadContext ctx(label + "." + std::string(field), RootOf(c, root));
    f->Read(value, static_cast<Component*>(&c), ctx);
    if (!ctx.Errors().empty()) {
        if (error) *error = ctx.Errors().front();
        return false;
    }
    return true;
}

nlohmann::json ComponentRegistry::ToJson(const Component& c, const Transform* root) const
{
    const ComponentType* type = TypeOf(c);
    if (!type) return nullptr;
    nlohmann::json o = nlohmann::json::object();
    o["type"] = type->Name();
    if (!c.Enabled()) o["enabled"] = false;
    LiveWriteContext ctx(RootOf(c, root));
    for (const FieldInfo* f : type->Fields()) o[f->Name()] = f->Write(static_cast<const Component*>(&c), ctx);
    return o;
}
} // namespace engine
