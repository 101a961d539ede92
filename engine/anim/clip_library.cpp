#include "engine/anim/clip_library.h"

#include <nlohmann/json.hpp>

#include "engine/anim/json_read.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
using nlohmann::json;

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

bool ParseKeys(animjson::Context& cx, const json& arr, bool linear, AnimationCurve& out, const std::string& at)
{
    if (!arr.is_array() || arr.empty()) {
        cx.Error(at, "expected a list of [time, value] keys");
        return false;
    }
    std::vector<std::pair<float, float>> points;
    std::vector<Keyframe> explicitKeys;
    for (std::size_t i = 0; i < arr.size(); ++i) {
        const json& k = arr[i];
        const bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                        std::all_of(k.begin(), k.end(), [](const json& v) { return IsJsonFloat(v); });
        if (!ok) {
            cx.Error(at + "/" + std::to_string(i),
                     "a key is [time, value] or [time, value, inTangent, outTangent] of numbers a float holds");
            return false;
        }
        if (k.size() == 4)
            explicitKeys.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
        else
            points.emplace_back(k[0].get<float>(), k[1].get<float>());
    }
    if (!explicitKeys.empty() && !points.empty()) {
        cx.Error(at, "mixes keys with and without tangents");
        return false;
    }
    out = !explicitKeys.empty() ? AnimationCurve(std::move(explicitKeys))
          : linear              ? AnimationCurve::Polyline(points)
                                : AnimationCurve::Smooth(points);
    return true;
}

bool ParseChannel(animjson::Context& cx, const json& j, ClipChannel& c, const std::string& at)
{
    if (!j.is_object()) {
        cx.Error(at, "a channel is an object");
        return false;
    }
    c.path = animjson::String(cx, j, "part", "", at);
    const std::string prop = animjson::String(cx, j, "property", "rotation", at);
    if (prop == "rotation" || prop == "localRotation" || prop == "localEulerAngles")
        c.property = ChannelProperty::LocalRotation;
    else if (prop == "position" || prop == "localPosition")
        c.property = ChannelProperty::LocalPosition;
    else if (prop == "scale" || prop == "localScale")
        c.property = ChannelProperty::LocalScale;
    else if (!prop.empty()) {
        c.property = ChannelProperty::Custom;
        c.customName = prop;
    } else {
        cx.Error(at + "/property", "empty property");
        return false;
    }
    const std::string axis =
        animjson::String(cx, j, "axis", c.property == ChannelProperty::LocalScale ? "xyz" : "x", at);
    if (c.property != ChannelProperty::Custom && !ParseAxes(axis, c.axes)) {
        cx.Error(at + "/axis", "axis is x, y, z or a combination such as \"xyz\"");
        return false;
    }
    const std::string curve = animjson::String(cx, j, "curve", j.contains("keys") ? "keys" : "sine", at);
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
    else {
        cx.Error(at + "/curve", "curve is sine, bounce, linear, keys or constant");
        return false;
    }
    c.amplitude = animjson::Float(cx, j, "amplitude", 1.f, at);
    c.frequency = animjson::Float(cx, j, "frequency", 1.f, at);
    c.phase = animjson::Float(cx, j, "phase", 0.f, at);
    c.offset = animjson::Float(cx, j, "offset", 0.f, at);
    if (c.curve == ChannelCurve::Keys) {
        auto it = j.find("keys");
        if (it == j.end()) {
            cx.Error(at, "a keys curve needs \"keys\"");
            return false;
        }
        const bool linear = animjson::String(cx, j, "interpolation", "smooth", at) == "linear";
        if (!ParseKeys(cx, *it, linear, c.keys, at + "/keys")) return false;
    }
    return true;
}

animjson::FileCache<ClipLibrary>& Cache()
{
    static animjson::FileCache<ClipLibrary> c;
    return c;
}
} // namespace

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

int ClipLibrary::ReadClips(const nlohmann::json& clips, const std::string& file, const std::string& pointer)
{
    animjson::Context cx{file};
    if (!clips.is_object()) {
        cx.Error(pointer, "\"clips\" is an object of clips by name");
        return cx.errors;
    }
    for (auto& [clipName, cj] : clips.items()) {
        const std::string at = pointer + "/" + clipName;
        if (!cj.is_object()) {
            cx.Error(at, "a clip is an object");
            continue;
        }
        ProceduralClip clip;
        clip.name = clipName;
        clip.duration = animjson::Float(cx, cj, "duration", 1.f, at);
        if (clip.duration <= 0) {
            cx.Error(at + "/duration", "must be above 0; using 1");
            clip.duration = 1;
        }
        clip.loop = animjson::Bool(cx, cj, "loop", true, at);
        if (auto ch = cj.find("channels"); ch != cj.end()) {
            if (!ch->is_array()) {
                cx.Error(at + "/channels", "expected a list of channels");
            } else {
                for (std::size_t i = 0; i < ch->size(); ++i) {
                    ClipChannel c;
                    if (ParseChannel(cx, (*ch)[i], c, at + "/channels/" + std::to_string(i)))
                        clip.channels.push_back(std::move(c));
                }
            }
        }
        Add(std::move(clip));
    }
    return cx.errors;
}

std::shared_ptr<const ClipLibrary> ClipLibrary::Load(const std::string& assetPath)
{
    return Cache().Load(assetPath, [&assetPath](const json& j, const std::string& path) {
        std::shared_ptr<ClipLibrary> lib;
        if (!j.is_object() || !j.contains("clips")) {
            Log::Errorf("{}: /: a clip library is an object with \"clips\"", path);
        } else {
            lib = std::make_shared<ClipLibrary>();
            lib->name = assetPath;
            lib->ReadClips(*j.find("clips"), path, "/clips");
        }
        return std::shared_ptr<const ClipLibrary>(lib);
    });
}

void ClipLibrary::ClearCache() { Cache().Clear(); }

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
