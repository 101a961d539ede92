#pragma once
// The component registry: each component class registers once its type name, a factory and
// its fields (name -> member). That one registration drives loading from content JSON,
// copying with reference remapping (Instantiate) and inspection (tuning tools).
//
//   auto& reg = engine::ComponentRegistry::Instance();
//   reg.Register<Obstacle>("Obstacle").LR_FIELD(Obstacle, goodMin);
//   reg.Register<WallObstacle>("WallObstacle").Base<Obstacle>().LR_FIELD(WallObstacle, exploder);
//   reg.Register<Rigidbody>("Rigidbody").LR_FIELD(Rigidbody, mass_);   // the field "mass"
//
// LR_FIELD names a field after its member, a trailing '_' dropped, so name and member cannot
// drift apart; Field(name, member) gives a field a name of its own.
//
// Registration is explicit: each subsystem offers RegisterXxxComponents(ComponentRegistry&)
// and the app calls them at start (nothing relies on static initialisers, so static
// libraries lose nothing). Registering the same class under the same name again is a no-op.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine
{
class Transform;

/// One registered field of a component or struct type.
class FieldInfo
{
public:
    explicit FieldInfo(std::string name) : name_(std::move(name)) {}
    virtual ~FieldInfo() = default;
    const std::string& Name() const { return name_; }
    virtual FieldKind Kind() const = 0;
    virtual std::string TypeName() const = 0;
    virtual bool HasRefs() const = 0;
    /// Names of the values when the field is an enum with registered names.
    virtual const EnumTable* Enum() const { return nullptr; }
    // owner: the component (as Component*) or the struct that holds the field.
    virtual bool Read(const nlohmann::json& j, void* owner, ReadContext& ctx) const = 0;
    virtual nlohmann::json Write(const void* owner, WriteContext& ctx) const = 0;
    virtual void Copy(const void* src, void* dst, CloneContext& ctx) const = 0;

private:
    std::string name_;
};

/// A codec of one's own for a value type or a single field.
template <class V>
struct CustomCodec
{
    /// false with error set when the JSON is not a valid V.
    std::function<bool(const nlohmann::json&, V&, std::string& error)> read;
    std::function<nlohmann::json(const V&)> write;
};

/// A registered component class.
class ComponentType
{
public:
    using CreateFn = std::unique_ptr<Component> (*)();
    using IsFn = bool (*)(const Object*);

    const std::string& Name() const { return name_; }
    std::type_index Type() const { return type_; }
    const ComponentType* BaseType() const { return base_; }
    /// The base type's fields first, then this type's own.
    const std::vector<const FieldInfo*>& Fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view name) const;
    /// False for abstract types: they lend their fields and names but are never built.
    bool CanCreate() const { return create_ != nullptr; }
    std::unique_ptr<Component> Create() const { return create_ ? create_() : nullptr; }
    /// The object is a component of this type or of a type derived from it.
    bool IsInstance(const Object* o) const { return o && is_(o); }
    /// Copies every registered field (and the enabled flag is left to the caller).
    void CopyFields(const Component& src, Component& dst, CloneContext& ctx) const;

    // Used by the registry and the builders.
    ComponentType(std::string name, std::type_index type, CreateFn create, IsFn is)
        : name_(std::move(name)), type_(type), create_(create), is_(is)
    {}
    void AddField(std::unique_ptr<FieldInfo> f);
    void IncludeBase(const ComponentType& base);

private:
    std::string name_;
    std::type_index type_;
    CreateFn create_;
    IsFn is_;
    const ComponentType* base_ = nullptr;
    std::vector<std::unique_ptr<FieldInfo>> own_;
    std::vector<const FieldInfo*> fields_;
};

/// A registered plain struct: read from a JSON object, field by field.
class StructType final : public UserType
{
public:
    using AssignFn = void (*)(const void*, void*);
    StructType(std::string name, AssignFn assign) : name_(std::move(name)), assign_(assign) {}
    const std::string& Name() const override { return name_; }
    FieldKind Kind() const override { return FieldKind::Struct; }
    bool HasRefs() const override { return hasRefs_; }
    bool Read(const nlohmann::json& j, void* value, ReadContext& ctx) const override;
    nlohmann::json Write(const void* value, WriteContext& ctx) const override;
    void Copy(const void* src, void* dst, CloneContext& ctx) const override;
    const std::vector<std::unique_ptr<FieldInfo>>& Fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view name) const;
    void AddField(std::unique_ptr<FieldInfo> f);

private:
    std::string name_;
    AssignFn assign_;
    bool hasRefs_ = false;
    std::vector<std::unique_ptr<FieldInfo>> fields_;
};

/// Field(name, &Class::member, ...) with the member's name as the field's (a trailing '_' dropped).
#define LR_FIELD(Class, member, ...)                                                                                   \
    Field(::engine::detail::MemberFieldName(#member), &Class::member __VA_OPT__(, ) __VA_ARGS__)

namespace detail
{
/// "mass_" -> "mass": the name a member gives its field.
inline std::string MemberFieldName(std::string_view member)
{
    if (member.size() > 1 && member.back() == '_') member.remove_suffix(1);
    return std::string(member);
}

// Component fields get their owner as Component*; struct fields as the struct itself.
template <class C>
C& OwnerAs(void* p)
{
    if constexpr (std::is_base_of_v<Component, C>)
        return *static_cast<C*>(static_cast<Component*>(p));
    else
        return *static_cast<C*>(p);
}
template <class C>
const C& OwnerAs(const void* p)
{
    if constexpr (std::is_base_of_v<Component, C>)
        return *static_cast<const C*>(static_cast<const Component*>(p));
    else
        return *static_cast<const C*>(p);
}

template <class V>
const EnumTable* EnumOf()
{
    if constexpr (std::is_enum_v<V>)
        return Codec<V>::Table();
    else
        return nullptr;
}

template <class C, class Owner, class V>
class MemberField final : public FieldInfo
{
public:
    MemberField(std::string name, V Owner::*m) : FieldInfo(std::move(name)), m_(m) {}
    FieldKind Kind() const override { return Codec<V>::Kind(); }
    std::string TypeName() const override { return Codec<V>::TypeName(); }
    bool HasRefs() const override { return Codec<V>::HasRefs(); }
    const EnumTable* Enum() const override { return EnumOf<V>(); }
    bool Read(const nlohmann::json& j, void* owner, ReadContext& ctx) const override
    {
        return Codec<V>::Read(j, At(owner), ctx);
    }
    nlohmann::json Write(const void* owner, WriteContext& ctx) const override
    {
        return Codec<V>::Write(At(owner), ctx);
    }
    void Copy(const void* src, void* dst, CloneContext& ctx) const override
    {
        if constexpr (Codec<V>::kStaticNoRefs)
            At(dst) = At(src);
        else
            Codec<V>::Copy(At(src), At(dst), ctx);
    }

private:
    V& At(void* p) const { return static_cast<Owner&>(OwnerAs<C>(p)).*m_; }
    const V& At(const void* p) const { return static_cast<const Owner&>(OwnerAs<C>(p)).*m_; }
    V Owner::*m_;
};

// A codec of one's own may throw (std::stof and the like): that is a bad value, not a failed load.
template <class V>
bool CallCustomRead(const CustomCodec<V>& codec, const nlohmann::json& j, V& v, ReadContext& ctx,
                    const std::string& fallback)
{
    std::string error;
    bool ok = false;
    try {
        ok = codec.read && codec.read(j, v, error);
    } catch (const std::exception& e) {
        error = fallback + ": " + e.what();
    }
    if (!ok) ctx.Error(error.empty() ? fallback : error);
    return ok;
}

template <class C, class Owner, class V>
class CustomField final : public FieldInfo
{
public:
    CustomField(std::string name, V Owner::*m, CustomCodec<V> codec)
        : FieldInfo(std::move(name)), m_(m), codec_(std::move(codec))
    {}
    FieldKind Kind() const override { return FieldKind::Custom; }
    std::string TypeName() const override { return "custom"; }
    bool HasRefs() const override { return false; }
    bool Read(const nlohmann::json& j, void* owner, ReadContext& ctx) const override
    {
        V v{};
        if (!CallCustomRead(codec_, j, v, ctx, "bad value")) return false;
        At(owner) = std::move(v);
        return true;
    }
    nlohmann::json Write(const void* owner, WriteContext&) const override
    {
        return codec_.write ? codec_.write(At(owner)) : nlohmann::json();
    }
    void Copy(const void* src, void* dst, CloneContext&) const override { At(dst) = At(src); }

private:
    V& At(void* p) const { return static_cast<Owner&>(OwnerAs<C>(p)).*m_; }
    const V& At(const void* p) const { return static_cast<const Owner&>(OwnerAs<C>(p)).*m_; }
    V Owner::*m_;
    CustomCodec<V> codec_;
};

/// A list field whose faulty elements are reported and left out (ListFaults::LeaveOut).
template <class C, class Owner, class E>
class LeaveOutListField final : public FieldInfo
{
public:
    using V = std::vector<E>;
    LeaveOutListField(std::string name, V Owner::*m) : FieldInfo(std::move(name)), m_(m) {}
    FieldKind Kind() const override { return FieldKind::List; }
    std::string TypeName() const override { return Codec<V>::TypeName(); }
    bool HasRefs() const override { return false; }
    bool Read(const nlohmann::json& j, void* owner, ReadContext& ctx) const override
    {
        if (!j.is_array()) {
            ctx.Error(detail::Expected("array", j));
            return false;
        }
        V items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            PointerScope s(ctx, i);
            const std::size_t faults = ctx.Faults().size();
            E item{};
            Codec<E>::Read(j[i], item, ctx);
            if (ctx.Faults().size() == faults) items.push_back(std::move(item));
        }
        At(owner) = std::move(items);
        return true;
    }
    nlohmann::json Write(const void* owner, WriteContext& ctx) const override
    {
        return Codec<V>::Write(At(owner), ctx);
    }
    void Copy(const void* src, void* dst, CloneContext&) const override { At(dst) = At(src); }

private:
    static_assert(Codec<E>::kStaticNoRefs, "a list that leaves faulty elements out holds plain values");
    V& At(void* p) const { return static_cast<Owner&>(OwnerAs<C>(p)).*m_; }
    const V& At(const void* p) const { return static_cast<const Owner&>(OwnerAs<C>(p)).*m_; }
    V Owner::*m_;
};

template <class V>
class CustomCodecType final : public UserType
{
public:
    CustomCodecType(std::string name, CustomCodec<V> codec) : name_(std::move(name)), codec_(std::move(codec)) {}
    const std::string& Name() const override { return name_; }
    FieldKind Kind() const override { return FieldKind::Custom; }
    bool HasRefs() const override { return false; }
    bool Read(const nlohmann::json& j, void* value, ReadContext& ctx) const override
    {
        V v{};
        if (!CallCustomRead(codec_, j, v, ctx, "bad " + name_)) return false;
        *static_cast<V*>(value) = std::move(v);
        return true;
    }
    nlohmann::json Write(const void* value, WriteContext&) const override
    {
        return codec_.write ? codec_.write(*static_cast<const V*>(value)) : nlohmann::json();
    }
    void Copy(const void* src, void* dst, CloneContext&) const override
    {
        *static_cast<V*>(dst) = *static_cast<const V*>(src);
    }

private:
    std::string name_;
    CustomCodec<V> codec_;
};
} // namespace detail

/// Adds fields to a component type being registered (inert when the registration was a repeat).
template <class C>
class ComponentBuilder
{
public:
    explicit ComponentBuilder(ComponentType* type) : type_(type) {}

    /// A field held by C or by one of its bases.
    template <class Owner, class V>
    ComponentBuilder& Field(std::string name, V Owner::*member)
    {
        static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the class or a base");
        if (type_) type_->AddField(std::make_unique<detail::MemberField<C, Owner, V>>(std::move(name), member));
        return *this;
    }
    /// A field read and written by a codec of its own.
    template <class Owner, class V>
    ComponentBuilder& Field(std::string name, V Owner::*member, CustomCodec<V> codec)
    {
        static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the class or a base");
        if (type_)
            type_->AddField(
                std::make_unique<detail::CustomField<C, Owner, V>>(std::move(name), member, std::move(codec)));
        return *this;
    }
    /// Includes every field of the registered base class B (register B first).
    template <class B>
    ComponentBuilder& Base();

private:
    ComponentType* type_;
};

/// What a list field does with an element it cannot read: keep the element's default, so
/// positions stay as written (the default), or leave it out.
enum class ListFaults
{
    KeepDefault,
    LeaveOut
};

/// Adds fields to a struct type being registered.
template <class S>
class StructBuilder
{
public:
    explicit StructBuilder(StructType* type) : type_(type) {}
    template <class Owner, class V>
    StructBuilder& Field(std::string name, V Owner::*member)
    {
        static_assert(std::is_base_of_v<Owner, S>, "the member must belong to the struct or a base");
        if (type_) type_->AddField(std::make_unique<detail::MemberField<S, Owner, V>>(std::move(name), member));
        return *this;
    }
    /// A list field and what becomes of its faulty elements.
    template <class Owner, class E>
    StructBuilder& Field(std::string name, std::vector<E> Owner::*member, ListFaults faults)
    {
        static_assert(std::is_base_of_v<Owner, S>, "the member must belong to the struct or a base");
        if (!type_) return *this;
        if (faults == ListFaults::LeaveOut)
            type_->AddField(std::make_unique<detail::LeaveOutListField<S, Owner, E>>(std::move(name), member));
        else
            type_->AddField(std::make_unique<detail::MemberField<S, Owner, std::vector<E>>>(std::move(name), member));
        return *this;
    }
    /// A field read and written by a codec of its own.
    template <class Owner, class V>
    StructBuilder& Field(std::string name, V Owner::*member, CustomCodec<V> codec)
    {
        static_assert(std::is_base_of_v<Owner, S>, "the member must belong to the struct or a base");
        if (type_)
            type_->AddField(
                std::make_unique<detail::CustomField<S, Owner, V>>(std::move(name), member, std::move(codec)));
        return *this;
    }

private:
    StructType* type_;
};

class ComponentRegistry
{
public:
    static ComponentRegistry& Instance();

    /// Registers component class C under a type name for content files.
    template <class C>
    ComponentBuilder<C> Register(std::string name)
    {
        static_assert(std::is_base_of_v<Component, C>, "only components are registered here");
        ComponentType::CreateFn create = nullptr;
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            create = [] {
                std::unique_ptr<Component> c(new C());
                c->SetHooks(Component::HooksOf<C>()); // the world calls only the hooks C overrides
                return c;
            };
        ComponentType::IsFn is = [](const Object* o) { return dynamic_cast<const C*>(o) != nullptr; };
        return ComponentBuilder<C>(AddType(std::move(name), typeid(C), create, is));
    }
    /// Registers a plain struct read from a JSON object ({"field": value, ...}).
    template <class S>
    StructBuilder<S> RegisterStruct(std::string name)
    {
        static_assert(std::is_default_constructible_v<S> && std::is_copy_assignable_v<S>);
        auto assign = [](const void* src, void* dst) { *static_cast<S*>(dst) = *static_cast<const S*>(src); };
        auto t = std::make_unique<StructType>(std::move(name), assign);
        StructType* raw = t.get();
        return StructBuilder<S>(AddUserType(typeid(S), std::move(t)) ? raw : nullptr);
    }
    /// Names of an enum's values; fields of this enum read and write these names (numbers
    /// that name a value are accepted too).
    template <class E>
    void RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values)
    {
        static_assert(std::is_enum_v<E>);
        EnumTable t;
        t.name = std::move(name);
        for (auto& [n, v] : values)
            t.values.emplace_back(n, static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(v)));
        AddEnum(typeid(E), std::move(t));
    }
    /// A codec of one's own for every field of type V.
    template <class V>
    void RegisterCodec(std::string name, CustomCodec<V> codec)
    {
        AddUserType(typeid(V), std::make_unique<detail::CustomCodecType<V>>(std::move(name), std::move(codec)));
    }

    const ComponentType* Find(std::string_view name) const;
    /// The registration of exactly this component's class (null when unregistered).
    const ComponentType* TypeOf(const Component& c) const { return TypeOf(typeid(c)); }
    const ComponentType* TypeOf(std::type_index type) const;
    template <class C>
    const ComponentType* TypeOf() const
    {
        return TypeOf(typeid(C));
    }
    std::vector<const ComponentType*> Types() const;
    const UserType* FindUserType(std::type_index type) const;
    const EnumTable* FindEnum(std::type_index type) const;

    // Inspection. References read and write as paths relative to root (by default the top
    // of the component's hierarchy).
    /// The field's value as JSON; null (with an error line) for an unknown field.
    nlohmann::json GetField(const Component& c, std::string_view field, const Transform* root = nullptr) const;
    /// Sets the field from JSON; false with the fault in error (and the log) when refused.
    bool SetField(Component& c, std::string_view field, const nlohmann::json& value, std::string* error = nullptr,
                  const Transform* root = nullptr) const;
    /// {"type": ..., fields...} as a content file would hold it.
    nlohmann::json ToJson(const Component& c, const Transform* root = nullptr) const;

private:
    ComponentRegistry() = default;
    ComponentType* AddType(std::string name, std::type_index type, ComponentType::CreateFn create,
                           ComponentType::IsFn is);
    bool AddUserType(std::type_index type, std::unique_ptr<UserType> t);
    void AddEnum(std::type_index type, EnumTable t);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    std::unordered_map<std::type_index, std::unique_ptr<UserType>> userTypes_;
    std::unordered_map<std::type_index, std::unique_ptr<EnumTable>> enums_;
};

template <class C>
template <class B>
ComponentBuilder<C>& ComponentBuilder<C>::Base()
{
    static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>, "B must be a base class of C");
    if (!type_) return *this;
    if (const ComponentType* base = ComponentRegistry::Instance().TypeOf<B>())
        type_->IncludeBase(*base);
    else
        Log::Errorf("component type '{}': base class {} is not registered", type_->Name(),
                    detail::DemangledName(typeid(B)));
    return *this;
}
} // namespace engine
