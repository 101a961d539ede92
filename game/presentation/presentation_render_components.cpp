#include "game/presentation/presentation_render_components.h"

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/json_number.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader.h"
#include "game/presentation/bob.h"
#include "game/presentation/gradient_background.h"
#include "game/presentation/race_effects.h"
#include "game/presentation/shadow_caster.h"

using engine::Color;
using engine::ComponentRegistry;
using engine::CustomCodec;
using engine::Gradient;
using engine::GradientAlphaKey;
using engine::GradientColorKey;
using engine::Shader;

namespace
{
// [r, g, b(, a)] in 0..1, or "#RRGGBB(AA)".
bool ParseColor(const nlohmann::json& j, Color& c, std::string& error)
{
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!engine::IsJsonFloat(j[i])) break;
            v[i] = j[i].get<float>();
            if (i + 1 == j.size()) {
                c = {v[0], v[1], v[2], v[3]};
                return true;
            }
        }
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](std::size_t at) {
                return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f;
            };
            c = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
            return true;
        }
    }
    error = "expected a colour: [r, g, b(, a)] or \"#RRGGBB(AA)\"";
    return false;
}

nlohmann::json WriteColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A gradient: [bottom, top] colours, or {"colorKeys": [{"color", "time"}], "alphaKeys": [{"alpha", "time"}]}.
CustomCodec<Gradient> GradientCodec()
{
    CustomCodec<Gradient> codec;
    codec.read = [](const nlohmann::json& j, Gradient& g, std::string& error) {
        if (j.is_array() && j.size() == 2) {
            Color a, b;
            if (!ParseColor(j[0], a, error) || !ParseColor(j[1], b, error)) return false;
            g = Gradient::TwoColor(a, b);
            return true;
        }
        if (!j.is_object()) {
            error = "expected a gradient: [bottom colour, top colour] or {\"colorKeys\": [...], \"alphaKeys\": [...]}";
            return false;
        }
        std::vector<GradientColorKey> colors;
        std::vector<GradientAlphaKey> alphas;
        for (const auto& k : j.value("colorKeys", nlohmann::json::array())) {
            GradientColorKey key;
            if (!k.is_object() || !ParseColor(k.value("color", nlohmann::json()), key.color, error)) return false;
            key.time = k.value("time", 0.f);
            colors.push_back(key);
        }
        for (const auto& k : j.value("alphaKeys", nlohmann::json::array())) {
            if (!k.is_object()) {
                error = "an alpha key is {\"alpha\": a, \"time\": t}";
                return false;
            }
            alphas.push_back({k.value("alpha", 1.f), k.value("time", 0.f)});
        }
        g.SetKeys(std::move(colors), std::move(alphas));
        return true;
    };
    codec.write = [](const Gradient& g) {
        nlohmann::json colors = nlohmann::json::array(), alphas = nlohmann::json::array();
        for (const auto& k : g.ColorKeys()) colors.push_back({{"color", WriteColor(k.color)}, {"time", k.time}});
        for (const auto& k : g.AlphaKeys()) alphas.push_back({{"alpha", k.alpha}, {"time", k.time}});
        return nlohmann::json{{"colorKeys", colors}, {"alphaKeys", alphas}};
    };
    return codec;
}

// A shader by name ("Unlit/GradientBackground"); null reads as none.
CustomCodec<const Shader*> ShaderCodec()
{
    CustomCodec<const Shader*> codec;
    codec.read = [](const nlohmann::json& j, const Shader*& s, std::string& error) {
        if (j.is_null()) {
            s = nullptr;
            return true;
        }
        if (!j.is_string() || j.get<std::string>().empty()) {
            error = "expected a shader name";
            return false;
        }
        s = Shader::Find(j.get<std::string>());
        return true;
    };
    codec.write = [](const Shader* const& s) { return s ? nlohmann::json(s->Name()) : nlohmann::json(); };
    return codec;
}
} // namespace

void RegisterPresentationRenderComponents(ComponentRegistry& reg)
{
    reg.Register<GradientBackground>("GradientBackground")
        .LR_FIELD(GradientBackground, camera)
        .LR_FIELD(GradientBackground, gradient, GradientCodec())
        .LR_FIELD(GradientBackground, shader, ShaderCodec());
    reg.Register<ShadowCaster>("ShadowCaster")
        .LR_FIELD(ShadowCaster, shadowBias)
        .LR_FIELD(ShadowCaster, shadowStrength)
        .LR_FIELD(ShadowCaster, shader, ShaderCodec());
    reg.Register<RaceEffects>("RaceEffects")
        .LR_FIELD(RaceEffects, marker)
        .LR_FIELD(RaceEffects, markerTag)
        .LR_FIELD(RaceEffects, oops)
        .LR_FIELD(RaceEffects, crashFx)
        .LR_FIELD(RaceEffects, crashDust)
        .LR_FIELD(RaceEffects, highJumpFx)
        .LR_FIELD(RaceEffects, trail)
        .LR_FIELD(RaceEffects, markerHeight)
        .LR_FIELD(RaceEffects, podiumTagHeight)
        .LR_FIELD(RaceEffects, trailLength)
        .LR_FIELD(RaceEffects, trailHeight);
    reg.Register<Bob>("Bob").LR_FIELD(Bob, height).LR_FIELD(Bob, period);
    reg.Register<SimpleShadowCaster>("SimpleShadowCaster")
        .LR_FIELD(SimpleShadowCaster, shadowStrength)
        .LR_FIELD(SimpleShadowCaster, shader, ShaderCodec());
}
