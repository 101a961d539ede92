#pragma once
// How each registered field type is read from content JSON, written back (inspection,
// tuning) and copied from one object to another (Instantiate, with references remapped).
//
// Supported: bool, integers, float, double, std::string, enums (names registered with the
// registry, or plain numbers), Vector2/3/4, Quaternion (as Euler degrees [x, y, z]),
// Color ([r, g, b(, a)] or "#RRGGBB(AA)"), std::vector of any of these, Ref<SceneObject>,
// Ref<component type> (paths relative to the prefab root), registered plain structs and
// types with a registered custom codec.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/json_number.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine
{
class Component;
class SceneObject;

/// What a field holds, for tools that pick a widget per field.
enum class FieldKind
{
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    List,
    ObjectRef,
    ComponentRef,
    Struct,
    Custom
};

/// What a reference field accepts, and how to store a resolved target into it.
struct RefTraits
{
    bool component;                        ///< false: the field is a Ref<SceneObject>
    bool (*accepts)(const Object* target); ///< the target is of the field's C++ type
    void (*assign)(void* ref, Object* target);
    std::string (*typeName)();
};

/// One fault of a document: where it is and what is wrong.
struct ReadFault
{
    std::string pointer; ///< JSON pointer of the faulty value ("" for the document itself)
    std::string message;
};

/// Reading one document: keeps the JSON pointer of the value being read, collects errors
/// as "<file>: <pointer>: <message>", and resolves reference paths.
class ReadContext
{
public:
    explicit ReadContext(std::string file, bool logErrors = true);
    virtual ~ReadContext() = default;

    /// Reports a fault of the value at the current pointer.
    void Error(std::string_view message);
    /// Reports a fault of the value at a pointer noted earlier.
    void ErrorAt(const std::string& pointer, std::string_view message);
    const std::vector<std::string>& Errors() const { return errors_; }
    /// The same faults as pointer and message, for readers that name the file themselves.
    const std::vector<ReadFault>& Faults() const { return faults_; }
    const std::string& File() const { return file_; }
    /// JSON pointer of the value being read ("" for the document itself).
    const std::string& Pointer() const { return pointer_; }
    void Push(std::string_view key);
    void Push(std::size_t index);
    void Pop();

    /// A reference written as a path; the context resolves it now or once the document is whole.
    virtual void ReadRef(const std::string& path, void* ref, const RefTraits& traits) = 0;

private:
    std::string file_;
    std::string pointer_;
    std::vector<std::size_t> marks_;
    std::vector<std::string> errors_;
    std::vector<ReadFault> faults_;
    bool log_;
};

/// Pushes one JSON pointer token for the life of the scope.
class PointerScope
{
public:
    PointerScope(ReadContext& ctx, std::string_view key) : ctx_(ctx) { ctx.Push(key); }
    PointerScope(ReadContext& ctx, std::size_t index) : ctx_(ctx) { ctx.Push(index); }
    ~PointerScope() { ctx_.Pop(); }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    ReadContext& ctx_;
};

/// Writing values back to JSON: reference targets become paths.
class WriteContext
{
public:
    virtual ~WriteContext() = default;
    /// The path of a reference target, or null when there is none or it cannot be named.
    virtual nlohmann::json WriteRef(const Object* target, const RefTraits& traits) = 0;
};

/// Copying fields: each reference is asked for its counterpart in the copy.
class CloneContext
{
public:
    virtual ~CloneContext() = default;
    /// The target the copy's reference gets; srcField is the address of the source field.
    virtual Object* MapRef(const void* srcField, Object* srcTarget) = 0;
};

/// A registered struct type or a type with a custom codec; found by C++ type at run time.
class UserType
{
public:
    virtual ~UserType() = default;
    virtual const std::string& Name() const = 0;
    virtual FieldKind Kind() const = 0;
    virtual bool HasRefs() const = 0;
    virtual bool Read(const nlohmann::json& j, void* value, ReadContext& ctx) const = 0;
    virtual nlohmann::json Write(const void* value, WriteContext& ctx) const = 0;
    virtual void Copy(const void* src, void* dst, CloneContext& ctx) const = 0;
};

/// Names of an enum's values.
struct EnumTable
{
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;
    const std::string* NameOf(int64_t v) const;
    const int64_t* ValueOf(std::string_view n) const;
};

namespace detail
{
const UserType* FindUserType(std::type_index type);
const EnumTable* FindEnum(std::type_index type);
std::string ComponentTypeName(std::type_index type); ///< registered name, else the C++ name
std::string DemangledName(std::type_index t);
/// "expected <what>, found <the JSON type of j>".
std::string Expected(std::string_view what, const nlohmann::json& j);
bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx);
bool ReadInteger(const nlohmann::json& j, int64_t min, uint64_t max, int64_t& out, ReadContext& ctx);
bool ReadFloats(const nlohmann::json& j, float* out, int n, ReadContext& ctx);
bool ReadColor(const nlohmann::json& j, Color& out, ReadContext& ctx);
/// A float as the shortest decimal that reads back to it (0.1f writes as 0.1).
nlohmann::json FloatJson(float v);
nlohmann::json FloatsJson(const float* v, int n);
} // namespace detail

/// Operations of one value type. The primary template serves registered structs and
/// custom codecs; the specialisations below serve the built-in types.
template <class V, class Enable = void>
struct Codec
{
    static_assert(std::is_class_v<V> && std::is_default_constructible_v<V> && std::is_copy_assignable_v<V>,
                  "unsupported field type: register a struct type or a codec for it");
    static const UserType* Type()
    {
        static const UserType* cached = nullptr;
        if (!cached) cached = detail::FindUserType(typeid(V));
        return cached;
    }
    static constexpr bool kStaticNoRefs = false;
    static FieldKind Kind() { return Type() ? Type()->Kind() : FieldKind::Struct; }
    static std::string TypeName() { return Type() ? Type()->Name() : detail::DemangledName(typeid(V)); }
    static bool HasRefs() { return !Type() || Type()->HasRefs(); }
    static bool Read(const nlohmann::json& j, V& v, ReadContext& ctx)
    {
        if (const UserType* t = Type()) return t->Read(j, &v, ctx);
        ctx.Error("type " + detail::DemangledName(typeid(V)) + " is not registered");
        return false;
    }
    static nlohmann::json Write(const V& v, WriteContext& ctx)
    {
        const UserType* t = Type();
        return t ? t->Write(&v, ctx) : nlohmann::json();
    }
    static void Copy(const V& src, V& dst, CloneContext& ctx)
    {
        if (const UserType* t = Type())
            t->Copy(&src, &dst, ctx);
        else
            dst = src;
    }
};

/// Shared body of the types that copy by assignment and hold no references.
template <class V>
struct PlainCodec
{
    static constexpr bool kStaticNoRefs = true;
    static bool HasRefs() { return false; }
    static void Copy(const V& src, V& dst, CloneContext&) { dst = src; }
};

template <>
struct Codec<bool> : PlainCodec<bool>
{
    static FieldKind Kind() { return FieldKind::Bool; }
    static std::string TypeName() { return "bool"; }
    static bool Read(const nlohmann::json& j, bool& v, ReadContext& ctx)
    {
        if (!j.is_boolean()) {
            ctx.Error(detail::Expected("boolean", j));
            return false;
        }
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(const bool& v, WriteContext&) { return v; }
};

template <class V>
struct Codec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> : PlainCodec<V>
{
    static FieldKind Kind() { return FieldKind::Int; }
    static std::string TypeName() { return "int"; }
    static bool Read(const nlohmann::json& j, V& v, ReadContext& ctx)
    {
        int64_t x = 0;
        if (!detail::ReadInteger(j, static_cast<int64_t>(std::numeric_limits<V>::min()),
                                 static_cast<uint64_t>(std::numeric_limits<V>::max()), x, ctx))
            return false;
        v = static_cast<V>(x);
        return true;
    }
    static nlohmann::json Write(const V& v, WriteContext&) { return v; }
};

template <>
struct Codec<float> : PlainCodec<float>
{
    static FieldKind Kind() { return FieldKind::Float; }
    static std::string TypeName() { return "float"; }
    static bool Read(const nlohmann::json& j, float& v, ReadContext& ctx)
    {
        double d = 0;
        if (!detail::ReadNumber(j, d, ctx)) return false;
        if (!JsonFloat(j, v)) {
            ctx.Error("number beyond the range of a float");
            return false;
        }
        return true;
    }
    static nlohmann::json Write(const float& v, WriteContext&) { return detail::FloatJson(v); }
};

template <>
struct Codec<double> : PlainCodec<double>
{
    static FieldKind Kind() { return FieldKind::Double; }
    static std::string TypeName() { return "double"; }
    static bool Read(const nlohmann::json& j, double& v, ReadContext& ctx) { return detail::ReadNumber(j, v, ctx); }
    static nlohmann::json Write(const double& v, WriteContext&) { return v; }
};

template <>
struct Codec<std::string> : PlainCodec<std::string>
{
    static FieldKind Kind() { return FieldKind::String; }
    static std::string TypeName() { return "string"; }
    static bool Read(const nlohmann::json& j, std::string& v, ReadContext& ctx)
    {
        if (!j.is_string()) {
            ctx.Error(detail::Expected("string", j));
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v, WriteContext&) { return v; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E>
{
    using U = std::underlying_type_t<E>;
    static const EnumTable* Table()
    {
        static const EnumTable* cached = nullptr;
        if (!cached) cached = detail::FindEnum(typeid(E));
        return cached;
    }
    static FieldKind Kind() { return FieldKind::Enum; }
    static std::string TypeName() { return Table() ? "enum " + Table()->name : "enum"; }
    static bool Read(const nlohmann::json& j, E& v, ReadContext& ctx)
    {
        const EnumTable* t = Table();
        if (j.is_string()) {
            const int64_t* x = t ? t->ValueOf(j.get_ref<const std::string&>()) : nullptr;
            if (!x) {
                ctx.Error("'" + j.get<std::string>() + "' is not a value of " + TypeName());
                return false;
            }
            v = static_cast<E>(*x);
            return true;
        }
        int64_t x = 0;
        if (!j.is_number()) {
            ctx.Error("expected enum name or number");
            return false;
        }
        if (!detail::ReadInteger(j, static_cast<int64_t>(std::numeric_limits<U>::min()),
                                 static_cast<uint64_t>(std::numeric_limits<U>::max()), x, ctx))
            return false;
        if (t && !t->NameOf(x)) {
            ctx.Error(std::to_string(x) + " is not a value of " + TypeName());
            return false;
        }
        v = static_cast<E>(x);
        return true;
    }
    static nlohmann::json Write(const E& v, WriteContext&)
    {
        const int64_t x = static_cast<int64_t>(static_cast<U>(v));
        if (const EnumTable* t = Table())
            if (const std::string* n = t->NameOf(x)) return *n;
        return x;
    }
};

template <int N, class V>
struct VectorCodec : PlainCodec<V>
{
    static bool Read(const nlohmann::json& j, V& v, ReadContext& ctx)
    {
        float f[N];
        if (!detail::ReadFloats(j, f, N, ctx)) return false;
        for (int i = 0; i < N; ++i) v[i] = f[i];
        return true;
    }
    static nlohmann::json Write(const V& v, WriteContext&) { return detail::FloatsJson(&v[0], N); }
};

template <>
struct Codec<Vector2> : VectorCodec<2, Vector2>
{
    static FieldKind Kind() { return FieldKind::Vector2; }
    static std::string TypeName() { return "Vector2"; }
};
template <>
struct Codec<Vector3> : VectorCodec<3, Vector3>
{
    static FieldKind Kind() { return FieldKind::Vector3; }
    static std::string TypeName() { return "Vector3"; }
};
template <>
struct Codec<Vector4> : VectorCodec<4, Vector4>
{
    static FieldKind Kind() { return FieldKind::Vector4; }
    static std::string TypeName() { return "Vector4"; }
};

template <>
struct Codec<Quaternion> : PlainCodec<Quaternion>
{
    static FieldKind Kind() { return FieldKind::Quaternion; }
    static std::string TypeName() { return "Quaternion"; }
    static bool Read(const nlohmann::json& j, Quaternion& v, ReadContext& ctx)
    {
        float e[3];
        if (!detail::ReadFloats(j, e, 3, ctx)) return false;
        v = math::Euler(Vector3(e[0], e[1], e[2]));
        return true;
    }
    static nlohmann::json Write(const Quaternion& v, WriteContext&)
    {
        const Vector3 e = math::ToEuler(v);
        return detail::FloatsJson(&e[0], 3);
    }
};

template <>
struct Codec<Color> : PlainCodec<Color>
{
    static FieldKind Kind() { return FieldKind::Color; }
    static std::string TypeName() { return "Color"; }
    static bool Read(const nlohmann::json& j, Color& v, ReadContext& ctx) { return detail::ReadColor(j, v, ctx); }
    static nlohmann::json Write(const Color& v, WriteContext&)
    {
        const float f[4] = {v.r, v.g, v.b, v.a};
        return detail::FloatsJson(f, 4);
    }
};

template <class E>
struct Codec<std::vector<E>>
{
    static constexpr bool kStaticNoRefs = Codec<E>::kStaticNoRefs;
    static FieldKind Kind() { return FieldKind::List; }
    static std::string TypeName() { return "list<" + Codec<E>::TypeName() + ">"; }
    static bool HasRefs() { return Codec<E>::HasRefs(); }
    static bool Read(const nlohmann::json& j, std::vector<E>& v, ReadContext& ctx)
    {
        if (!j.is_array()) {
            ctx.Error(detail::Expected("array", j));
            return false;
        }
        // Elements are read in place (reference fields are noted by address); a bad element
        // is reported and keeps its default value, so positions stay as written.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            PointerScope s(ctx, i);
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                Codec<bool>::Read(j[i], b, ctx);
                v[i] = b;
            } else {
                Codec<E>::Read(j[i], v[i], ctx);
            }
        }
        return true;
    }
    static nlohmann::json Write(const std::vector<E>& v, WriteContext& ctx)
    {
        nlohmann::json a = nlohmann::json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<E, bool>)
                a.push_back(static_cast<bool>(v[i]));
            else
                a.push_back(Codec<E>::Write(v[i], ctx));
        }
        return a;
    }
    static void Copy(const std::vector<E>& src, std::vector<E>& dst, CloneContext& ctx)
    {
        if constexpr (Codec<E>::kStaticNoRefs) {
            dst = src;
        } else {
            if (!Codec<E>::HasRefs()) {
                dst = src;
                return;
            }
            dst.resize(src.size());
            for (std::size_t i = 0; i < src.size(); ++i) Codec<E>::Copy(src[i], dst[i], ctx);
        }
    }
};

/// A value a record may leave out: absent (or written as null) is none.
template <class V>
struct Codec<std::optional<V>>
{
    static constexpr bool kStaticNoRefs = Codec<V>::kStaticNoRefs;
    static FieldKind Kind() { return FieldKind::Custom; }
    static std::string TypeName() { return "optional<" + Codec<V>::TypeName() + ">"; }
    static bool HasRefs() { return Codec<V>::HasRefs(); }
    static bool Read(const nlohmann::json& j, std::optional<V>& v, ReadContext& ctx)
    {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        V x{};
        if (!Codec<V>::Read(j, x, ctx)) return false;
        v = std::move(x);
        return true;
    }
    static nlohmann::json Write(const std::optional<V>& v, WriteContext& ctx)
    {
        return v ? Codec<V>::Write(*v, ctx) : nlohmann::json();
    }
    static void Copy(const std::optional<V>& src, std::optional<V>& dst, CloneContext& ctx)
    {
        if (!src) {
            dst.reset();
            return;
        }
        if (!dst) dst.emplace();
        Codec<V>::Copy(*src, *dst, ctx);
    }
};

/// A JSON object of any keys, each value read as V; a bad value is reported and left out.
template <class V>
struct Codec<std::map<std::string, V>>
{
    static constexpr bool kStaticNoRefs = Codec<V>::kStaticNoRefs;
    static FieldKind Kind() { return FieldKind::Custom; }
    static std::string TypeName() { return "map<string, " + Codec<V>::TypeName() + ">"; }
    static bool HasRefs() { return Codec<V>::HasRefs(); }
    static bool Read(const nlohmann::json& j, std::map<std::string, V>& v, ReadContext& ctx)
    {
        if (!j.is_object()) {
            ctx.Error(detail::Expected("object", j));
            return false;
        }
        v.clear();
        for (auto& [key, value] : j.items()) {
            if (key.starts_with("//")) continue; // a note for the content's authors
            PointerScope s(ctx, key);
            V x{};
            if (Codec<V>::Read(value, x, ctx)) v.emplace(key, std::move(x));
        }
        return true;
    }
    static nlohmann::json Write(const std::map<std::string, V>& v, WriteContext& ctx)
    {
        nlohmann::json o = nlohmann::json::object();
        for (auto& [key, value] : v) o[key] = Codec<V>::Write(value, ctx);
        return o;
    }
    static void Copy(const std::map<std::string, V>& src, std::map<std::string, V>& dst, CloneContext& ctx)
    {
        dst.clear();
        for (auto& [key, value] : src) Codec<V>::Copy(value, dst[key], ctx);
    }
};

template <class T>
struct Codec<Ref<T>>
{
    static_assert(std::is_base_of_v<Object, T>, "Ref fields name scene objects or components");
    static constexpr bool kStaticNoRefs = false;
    static constexpr bool kIsObject = std::is_same_v<T, SceneObject>;
    static const RefTraits& Traits()
    {
        static const RefTraits t{
            !kIsObject,
            [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; },
            [](void* ref, Object* o) { *static_cast<Ref<T>*>(ref) = o ? dynamic_cast<T*>(o) : nullptr; },
            [] { return TypeName(); },
        };
        return t;
    }
    static FieldKind Kind() { return kIsObject ? FieldKind::ObjectRef : FieldKind::ComponentRef; }
    static std::string TypeName()
    {
        if constexpr (kIsObject)
            return "Ref<SceneObject>";
        else if constexpr (std::is_same_v<T, Component>)
            return "Ref<Component>";
        else
            return "Ref<" + detail::ComponentTypeName(typeid(T)) + ">";
    }
    static bool HasRefs() { return true; }
    static bool Read(const nlohmann::json& j, Ref<T>& v, ReadContext& ctx)
    {
        if (j.is_null()) {
            v.Reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected reference path (string) or null");
            return false;
        }
        ctx.ReadRef(j.get_ref<const std::string&>(), &v, Traits());
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v, WriteContext& ctx) { return ctx.WriteRef(v.Get(), Traits()); }
    static void Copy(const Ref<T>& src, Ref<T>& dst, CloneContext& ctx)
    {
        // Counterparts are of the source target's dynamic type, so the cast is exact.
        Object* o = ctx.MapRef(&src, src.Get());
        dst = o ? static_cast<T*>(o) : nullptr;
    }
};
} // namespace engine
