#pragma once
// Data files read as one registered struct: the text is parsed as JSON (comments allowed),
// then the record is read field by field through the registry, so every data file reports
// its faults the same way, "<file>: <JSON pointer>: <message>", and keeps the default of
// whatever it cannot read.
//
//   ComponentRegistry::Instance().RegisterStruct<Settings>("Settings").LR_FIELD(Settings, speed);
//   RecordReadContext ctx("settings.json");
//   Settings s;
//   ReadRecord(text, s, ctx); // false when the text is not JSON or not an object
#include <string>
#include <string_view>

#include "engine/assets/field_codec.h"

namespace engine
{
/// Reading context of a data file: a data file holds values, never references to objects.
class RecordReadContext final : public ReadContext
{
public:
    using ReadContext::ReadContext;
    void ReadRef(const std::string& path, void* ref, const RefTraits& traits) override;
};

/// Parses a data file's text (comments allowed); false, with the fault in ctx, when it is not JSON.
bool ParseDataJson(std::string_view text, nlohmann::json& out, ReadContext& ctx);

/// A member or list element whose shape matters beyond its value: given says the file holds it
/// (even when it could not be read), ok that it was read (a registered struct: it was an object,
/// whatever became of its fields). A reader leaves out a list element that is not ok, or counts
/// an exit time that is given but unreadable as given with its default.
template <class V>
struct Checked
{
    V value{};
    bool given = false;
    bool ok = false;
};

template <class V>
struct Codec<Checked<V>>
{
    static constexpr bool kStaticNoRefs = Codec<V>::kStaticNoRefs;
    static FieldKind Kind() { return Codec<V>::Kind(); }
    static std::string TypeName() { return Codec<V>::TypeName(); }
    static bool HasRefs() { return Codec<V>::HasRefs(); }
    static bool Read(const nlohmann::json& j, Checked<V>& v, ReadContext& ctx)
    {
        v.given = true;
        v.ok = Codec<V>::Read(j, v.value, ctx);
        return v.ok;
    }
    static nlohmann::json Write(const Checked<V>& v, WriteContext& ctx)
    {
        return v.given ? Codec<V>::Write(v.value, ctx) : nlohmann::json();
    }
    static void Copy(const Checked<V>& src, Checked<V>& dst, CloneContext& ctx)
    {
        dst.given = src.given;
        dst.ok = src.ok;
        Codec<V>::Copy(src.value, dst.value, ctx);
    }
};

/// Reads the whole text as one S (a registered struct, or any type a codec reads).
template <class S>
bool ReadRecord(std::string_view text, S& out, ReadContext& ctx)
{
    nlohmann::json doc;
    if (!ParseDataJson(text, doc, ctx)) return false;
    return Codec<S>::Read(doc, out, ctx);
}
} // namespace engine
