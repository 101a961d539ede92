#include "engine/anim/clip_library.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>

#include "engine/anim/anim_file_cache.h"
#include "engine/anim/clip_file.h"
#include "engine/assets/component_registry.h"
#include "engine/core/json_number.h"

namespace engine
{
namespace
{
using nlohmann::json;

/// A clip library file as written.
struct ClipLibraryFile
{
    std::string description; ///< for the content's authors
    Checked<ClipsFile> clips;
};

bool ParseAxes(const std::string& s, uint8_t& out)
{
    uint8_t m = 0;
    for (char c : s) {
        if (c == 'x')
            m |= 1;
        else if (c == 'y')
            m |= 2;
        else if (c == 'z')
            m |= 4;
        else
            return false;
    }
    if (!m) return false;
    out = m;
    return true;
}

/// The keys of a keys curve; false (reported) when there are none or they cannot be used.
bool ToCurve(const Checked<std::vector<ClipKeyFile>>& keys, bool linear, AnimationCurve& out, ReadContext& ctx)
{
    if (!keys.ok) return false; // not a list: reported as it was read
    const std::string at = ctx.Pointer() + "/keys";
    if (keys.value.empty()) {
        ctx.ErrorAt(at, "expected a list of [time, value] keys");
        return false;
    }
    std::vector<std::pair<float, float>> points;
    std::vector<Keyframe> explicitKeys;
    for (const ClipKeyFile& k : keys.value) {
        if (k.count == 4)
            explicitKeys.push_back({k.v[0], k.v[1], k.v[2], k.v[3]});
        else if (k.count == 2)
            points.emplace_back(k.v[0], k.v[1]);
        else
            return false; // reported as it was read
    }
    if (!explicitKeys.empty() && !points.empty()) {
        ctx.ErrorAt(at, "mixes keys with and without tangents");
        return false;
    }
    out = !explicitKeys.empty() ? AnimationCurve(std::move(explicitKeys))
          : linear              ? AnimationCurve::Polyline(points)
                                : AnimationCurve::Smooth(points);
    return true;
}

/// The channel as read; false (reported at the context's pointer) when it cannot drive anything.
bool ToChannel(const ClipChannelFile& f, ClipChannel& c, ReadContext& ctx)
{
    auto fault = [&](const char* member, std::string_view what) {
        ctx.ErrorAt(member ? ctx.Pointer() + "/" + member : ctx.Pointer(), what);
        return false;
    };
    c.path = f.part;
    const std::string& prop = f.property;
    if (prop == "rotation" || prop == "localRotation" || prop == "localEulerAngles")
        c.property = ChannelProperty::LocalRotation;
    else if (prop == "position" || prop == "localPosition")
        c.property = ChannelProperty::LocalPosition;
    else if (prop == "scale" || prop == "localScale")
        c.property = ChannelProperty::LocalScale;
    else if (!prop.empty()) {
        c.property = ChannelProperty::Custom;
        c.customName = prop;
    } else
        return fault("property", "empty property");
    const std::string axis = f.axis.value_or(c.property == ChannelProperty::LocalScale ? "xyz" : "x");
    if (c.property != ChannelProperty::Custom && !ParseAxes(axis, c.axes))
        return fault("axis", "axis is x, y, z or a combination such as \"xyz\"");
    const std::string curve = f.curve.value_or(f.keys.given ? "keys" : "sine");
    if (curve == "sine")
        c.curve = ChannelCurve::Sine;
    else if (curve == "bounce")
        c.curve = ChannelCurve::Bounce;
    else if (curve == "linear")
        c.curve = ChannelCurve::Linear;
    else if (curve == "constant")
        c.curve = ChannelCurve::Constant;
    else if (curve == "keys")
        c.curve = ChannelCurve::Keys;
    else
        return fault("curve", "curve is sine, bounce, linear, keys or constant");
    c.amplitude = f.amplitude;
    c.frequency = f.frequency;
    c.phase = f.phase;
    c.offset = f.offset;
    const bool linear = f.interpolation == "linear";
    if (!linear && f.interpolation != "smooth")
        fault("interpolation", "interpolation is smooth or linear; smooth it is");
    if (c.curve != ChannelCurve::Keys) return true;
    if (!f.keys.given) return fault(nullptr, "a keys curve needs \"keys\"");
    return ToCurve(f.keys, linear, c.keys, ctx);
}

void RegisterClipRecords()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto& reg = ComponentRegistry::Instance();
        reg.RegisterCodec<ClipKeyFile>(
            "ClipKey", {[](const json& j, ClipKeyFile& out, std::string& error) {
                            const bool ok =
                                j.is_array() && (j.size() == 2 || j.size() == 4) &&
                                std::all_of(j.begin(), j.end(), [](const json& v) { return IsJsonFloat(v); });
                            if (!ok) {
                                error = "a key is [time, value] or [time, value, inTangent, outTangent] of numbers a "
                                        "float holds";
                                return false;
                            }
                            out.count = static_cast<int>(j.size());
                            for (int i = 0; i < out.count; ++i) JsonFloat(j[static_cast<std::size_t>(i)], out.v[i]);
                            return true;
                        },
                        [](const ClipKeyFile& k) {
                            json a = json::array();
                            for (int i = 0; i < k.count; ++i) a.push_back(k.v[i]);
                            return a;
                        }});
        reg.RegisterStruct<ClipChannelFile>("ClipChannel")
            .LR_FIELD(ClipChannelFile, part)
            .LR_FIELD(ClipChannelFile, property)
            .LR_FIELD(ClipChannelFile, axis)
            .LR_FIELD(ClipChannelFile, curve)
            .LR_FIELD(ClipChannelFile, amplitude)
            .LR_FIELD(ClipChannelFile, frequency)
            .LR_FIELD(ClipChannelFile, phase)
            .LR_FIELD(ClipChannelFile, offset)
            .LR_FIELD(ClipChannelFile, keys)
            .LR_FIELD(ClipChannelFile, interpolation);
        reg.RegisterStruct<ClipFile>("Clip")
            .LR_FIELD(ClipFile, duration)
            .LR_FIELD(ClipFile, loop)
            .LR_FIELD(ClipFile, channels);
        reg.RegisterStruct<ClipLibraryFile>("ClipLibrary")
            .LR_FIELD(ClipLibraryFile, description)
            .LR_FIELD(ClipLibraryFile, clips);
    });
}

AnimFileCache<ClipLibrary>& ClipCache()
{
    static AnimFileCache<ClipLibrary> c;
    return c;
}
} // namespace

void RegisterClipFile() { RegisterClipRecords(); }

int AddClips(ClipLibrary& lib, const ClipsFile& clips, ReadContext& ctx)
{
    const std::size_t before = ctx.Faults().size();
    for (const auto& [clipName, cf] : clips) {
        PointerScope at(ctx, clipName);
        ProceduralClip clip;
        clip.name = clipName;
        clip.duration = cf.duration;
        if (clip.duration <= 0) {
            ctx.ErrorAt(ctx.Pointer() + "/duration", "must be above 0; using 1");
            clip.duration = 1;
        }
        clip.loop = cf.loop;
        PointerScope channels(ctx, "channels");
        for (std::size_t i = 0; i < cf.channels.size(); ++i) {
            if (!cf.channels[i].ok) continue; // not an object: reported as it was read
            PointerScope item(ctx, i);
            ClipChannel c;
            if (ToChannel(cf.channels[i].value, c, ctx)) clip.channels.push_back(std::move(c));
        }
        lib.Add(std::move(clip));
    }
    return static_cast<int>(ctx.Faults().size() - before);
}

int ClipLibrary::PartIndex(const std::string& path)
{
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i] == path) return static_cast<int>(i);
    parts_.push_back(path);
    masks_.push_back(0);
    return static_cast<int>(parts_.size() - 1);
}

int ClipLibrary::CustomIndex(int part, const std::string& prop)
{
    for (std::size_t i = 0; i < customs_.size(); ++i)
        if (customs_[i].part == part && customs_[i].name == prop) return static_cast<int>(i);
    customs_.push_back({part, prop});
    return static_cast<int>(customs_.size() - 1);
}

void ClipLibrary::Add(ProceduralClip clip)
{
    for (ClipChannel& c : clip.channels) {
        // "." and "" both name the animated object itself.
        if (c.path == ".") c.path.clear();
        c.part = PartIndex(c.path);
        auto& mask = masks_[static_cast<std::size_t>(c.part)];
        switch (c.property) {
        case ChannelProperty::LocalRotation: mask |= kAnimRotation; break;
        case ChannelProperty::LocalPosition: mask |= kAnimPosition; break;
        case ChannelProperty::LocalScale: mask |= kAnimScale; break;
        case ChannelProperty::Custom: c.custom = CustomIndex(c.part, c.customName); break;
        }
    }
    if (auto it = byName_.find(clip.name); it != byName_.end()) {
        clips_[static_cast<std::size_t>(it->second)] = std::move(clip);
        return;
    }
    byName_.emplace(clip.name, static_cast<int>(clips_.size()));
    clips_.push_back(std::move(clip));
}

int ClipLibrary::Find(std::string_view clipName) const
{
    auto it = byName_.find(clipName);
    return it == byName_.end() ? -1 : it->second;
}

const ProceduralClip* ClipLibrary::Get(int index) const
{
    if (index < 0 || index >= static_cast<int>(clips_.size())) return nullptr;
    return &clips_[static_cast<std::size_t>(index)];
}

std::shared_ptr<ClipLibrary> ClipLibrary::FromJson(const nlohmann::json& j, const std::string& file)
{
    RegisterClipRecords();
    RecordReadContext ctx(file);
    ClipLibraryFile f;
    if (!Codec<ClipLibraryFile>::Read(j, f, ctx)) return nullptr;
    if (!f.clips.given) {
        ctx.Error("a clip library is an object with \"clips\": the clips by name");
        return nullptr;
    }
    auto lib = std::make_shared<ClipLibrary>();
    lib->name = file;
    PointerScope at(ctx, "clips");
    AddClips(*lib, f.clips.value, ctx);
    return lib;
}

std::shared_ptr<const ClipLibrary> ClipLibrary::Load(const std::string& assetPath)
{
    return ClipCache().Load(assetPath, [&assetPath](const std::string& text, const std::string& path) {
        RecordReadContext ctx(path);
        json doc;
        std::shared_ptr<ClipLibrary> lib;
        if (ParseDataJson(text, doc, ctx)) lib = FromJson(doc, path);
        if (lib) lib->name = assetPath;
        return std::shared_ptr<const ClipLibrary>(std::move(lib));
    });
}

void ClipLibrary::ClearCache() { ClipCache().Clear(); }

const std::shared_ptr<const ClipLibrary>& ClipLibrary::BuiltIn()
{
    static const std::shared_ptr<const ClipLibrary> lib = [] {
        auto l = std::make_shared<ClipLibrary>();
        l->name = "built-in";
        auto one = [](std::string name, float duration, bool loop, ClipChannel c) {
            ProceduralClip clip{std::move(name), duration, loop, {}};
            clip.channels.push_back(std::move(c));
            return clip;
        };
        ClipChannel pop;
        pop.property = ChannelProperty::LocalScale;
        pop.axes = 7;
        pop.curve = ChannelCurve::Keys;
        pop.keys = AnimationCurve::Smooth({{0.f, 0.f}, {0.12f, 0.25f}, {0.3f, 0.f}});
        l->Add(one("ScalePop", 0.3f, false, pop));

        ClipChannel shake;
        shake.property = ChannelProperty::LocalRotation;
        shake.axes = 4;
        shake.curve = ChannelCurve::Keys;
        shake.keys = AnimationCurve::Polyline({{0.f, 0.f},
                                               {0.05f, 8.f},
                                               {0.1f, -8.f},
                                               {0.15f, 6.f},
                                               {0.2f, -6.f},
                                               {0.25f, 3.f},
                                               {0.3f, -3.f},
                                               {0.35f, 0.f}});
        l->Add(one("Shake", 0.35f, false, shake));

        ClipChannel fade;
        fade.property = ChannelProperty::Custom;
        fade.customName = "alpha";
        fade.curve = ChannelCurve::Linear;
        l->Add(one("FadeIn", 0.25f, false, fade));
        fade.offset = 1;
        fade.amplitude = -1;
        l->Add(one("FadeOut", 0.25f, false, fade));

        ClipChannel pulse;
        pulse.property = ChannelProperty::LocalScale;
        pulse.axes = 7;
        pulse.curve = ChannelCurve::Sine;
        pulse.amplitude = 0.08f;
        pulse.frequency = 1.5f;
        l->Add(one("Pulse", 1.f / 1.5f, true, pulse));
        return std::shared_ptr<const ClipLibrary>(std::move(l));
    }();
    return lib;
}
} // namespace engine
