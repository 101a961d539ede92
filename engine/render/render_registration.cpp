#include "engine/render/render_registration.h"

#include "engine/assets/component_registry.h"
#include "engine/core/json_number.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_assets.h"
#include "engine/render/scene_environment.h"

namespace engine
{
namespace
{
using nlohmann::json;
using MaterialPtr = std::shared_ptr<Material>;
using MaterialList = std::vector<MaterialPtr>;

/// Reads a value with the registry's own codec (colours as "#RRGGBB" or arrays, ...).
template <class V>
bool ReadWith(const json& j, V& out, std::string& error)
{
    struct Quiet : ReadContext
    {
        Quiet() : ReadContext("", false) {}
        void ReadRef(const std::string&, void*, const RefTraits&) override {}
    } ctx;
    if (Codec<V>::Read(j, out, ctx)) return true;
    error = ctx.Errors().empty() ? "bad value" : ctx.Errors().front();
    return false;
}

json ColorJson(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

bool ReadMaterial(const json& j, MaterialPtr& out, std::string& error)
{
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (j.is_string()) {
        out = RenderAssets::LoadMaterial(j.get<std::string>());
        if (!out) error = "no usable material '" + j.get<std::string>() + "'";
        return out != nullptr;
    }
    out = RenderAssets::MaterialFromJson(j, error);
    return out && error.empty();
}

CustomCodec<MaterialPtr> MaterialCodec()
{
    return {ReadMaterial, [](const MaterialPtr& m) { return m ? RenderAssets::MaterialToJson(*m) : json(); }};
}

/// "material": one material into the first slot of the list.
CustomCodec<MaterialList> SingleMaterialCodec()
{
    return {[](const json& j, MaterialList& out, std::string& error) {
                MaterialPtr m;
                if (!ReadMaterial(j, m, error)) return false;
                out.assign(1, m);
                return true;
            },
            [](const MaterialList& list) {
                return list.empty() || !list[0] ? json() : RenderAssets::MaterialToJson(*list[0]);
            }};
}

CustomCodec<std::shared_ptr<const Mesh>> MeshCodec()
{
    return {[](const json& j, std::shared_ptr<const Mesh>& out, std::string& error) {
                if (j.is_null()) {
                    out.reset();
                    return true;
                }
                const json* name =
                    j.is_string() ? &j : (j.is_object() && j.contains("primitive") ? &j["primitive"] : nullptr);
                auto type =
                    name && name->is_string() ? Primitives::TypeFromName(name->get<std::string>()) : std::nullopt;
                if (!type) {
                    error = "expected a primitive (Box, Sphere, Cylinder, Cone, Capsule, Quad) or {\"primitive\", "
                            "\"segments\"}";
                    return false;
                }
                if (j.is_object() && j.contains("segments")) {
                    if (!j["segments"].is_number_integer() || j["segments"].get<int>() < 3 ||
                        j["segments"].get<int>() > 64) {
                        error = "segments: a whole number from 3 to 64";
                        return false;
                    }
                    out = Primitives::Shared(*type, j["segments"].get<int>());
                } else {
                    out = Primitives::Get(*type);
                }
                return true;
            },
            [](const std::shared_ptr<const Mesh>& m) -> json {
                if (!m) return nullptr;
                if (auto type = Primitives::TypeFromName(m->name)) {
                    if (Primitives::Get(*type) == m) return Primitives::Name(*type);
                    if (const int segments = Primitives::SegmentsOf(m))
                        return {{"primitive", Primitives::Name(*type)}, {"segments", segments}};
                    return {{"primitive", Primitives::Name(*type)}};
                }
                return m->name;
            }};
}

CustomCodec<MinMaxFloat> MinMaxFloatCodec()
{
    return {[](const json& j, MinMaxFloat& out, std::string& error) {
                if (IsJsonFloat(j)) {
                    out = MinMaxFloat(j.get<float>());
                    return true;
                }
                if (j.is_array() && j.size() == 2 && IsJsonFloat(j[0]) && IsJsonFloat(j[1])) {
                    out = MinMaxFloat(j[0].get<float>(), j[1].get<float>());
                    return true;
                }
                error = "expected a number or [min, max] (within a float's range)";
                return false;
            },
            [](const MinMaxFloat& v) {
                return v.min == v.max ? json(v.min) : json::array({v.min, v.max});
            }};
}

CustomCodec<MinMaxColor> MinMaxColorCodec()
{
    return {[](const json& j, MinMaxColor& out, std::string& error) {
                Color a, b;
                if (j.is_array() && j.size() == 2 && !j[0].is_number()) {
                    if (!ReadWith(j[0], a, error) || !ReadWith(j[1], b, error)) return false;
                    out = MinMaxColor(a, b);
                    return true;
                }
                if (!ReadWith(j, a, error)) return false;
                out = MinMaxColor(a);
                return true;
            },
            [](const MinMaxColor& v) {
                return v.min == v.max ? ColorJson(v.min) : json::array({ColorJson(v.min), ColorJson(v.max)});
            }};
}

CustomCodec<Gradient> GradientCodec()
{
    return {[](const json& j, Gradient& out, std::string& error) {
                if (j.is_array() && j.size() == 2 && !j[0].is_number()) {
                    Color a, b;
                    if (!ReadWith(j[0], a, error) || !ReadWith(j[1], b, error)) return false;
                    out = Gradient::TwoColor(a, b);
                    return true;
                }
                if (!j.is_object()) {
                    error = "expected [colour, colour] or {\"colors\": [[t, colour]...], \"alphas\": [[t, a]...]}";
                    return false;
                }
                auto fail = [&](const char* why) {
                    error = why;
                    return false;
                };
                std::vector<GradientColorKey> colors;
                std::vector<GradientAlphaKey> alphas;
                if (auto it = j.find("colors"); it != j.end()) {
                    if (!it->is_array()) return fail("colors: expected a list of [t, colour]");
                    for (auto& k : *it) {
                        Color c;
                        if (!k.is_array() || k.size() != 2 || !IsJsonFloat(k[0]) || !ReadWith(k[1], c, error))
                            return fail("colors: each key is [t, colour]");
                        colors.push_back({c, k[0].get<float>()});
                    }
                }
                if (auto it = j.find("alphas"); it != j.end()) {
                    if (!it->is_array()) return fail("alphas: expected a list of [t, alpha]");
                    for (auto& k : *it) {
                        if (!k.is_array() || k.size() != 2 || !IsJsonFloat(k[0]) || !IsJsonFloat(k[1]))
                            return fail("alphas: each key is [t, alpha]");
                        alphas.push_back({k[1].get<float>(), k[0].get<float>()});
                    }
                }
                out.SetKeys(std::move(colors), std::move(alphas));
                return true;
            },
            [](const Gradient& g) {
                json colors = json::array(), alphas = json::array();
                for (auto& k : g.ColorKeys()) colors.push_back(json::array({k.time, ColorJson(k.color)}));
                for (auto& k : g.AlphaKeys()) alphas.push_back(json::array({k.time, k.alpha}));
                return json{{"colors", colors}, {"alphas", alphas}};
            }};
}
} // namespace

void RegisterRenderComponents(ComponentRegistry& reg)
{
    RenderAssets::RegisterMaterialFile(reg);
    reg.RegisterEnum<ShadowCastingMode>("ShadowCastingMode", {{"Off", ShadowCastingMode::Off},
                                                              {"On", ShadowCastingMode::On},
                                                              {"TwoSided", ShadowCastingMode::TwoSided},
                                                              {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});
    reg.RegisterEnum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                            {"SolidColor", CameraClearFlags::SolidColor},
                                                            {"Depth", CameraClearFlags::Depth},
                                                            {"Nothing", CameraClearFlags::Nothing}});
    reg.RegisterEnum<LightType>(
        "LightType", {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
    reg.RegisterEnum<LightShadows>(
        "LightShadows", {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
    reg.RegisterEnum<ParticleSimulationSpace>("ParticleSimulationSpace", {{"Local", ParticleSimulationSpace::Local},
                                                                          {"World", ParticleSimulationSpace::World}});
    reg.RegisterEnum<ParticleShape>("ParticleShape", {{"Cone", ParticleShape::Cone},
                                                      {"Sphere", ParticleShape::Sphere},
                                                      {"Box", ParticleShape::Box},
                                                      {"Point", ParticleShape::Point}});
    reg.RegisterEnum<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                          {"Exponential", FogMode::Exponential},
                                          {"ExponentialSquared", FogMode::ExponentialSquared}});

    reg.RegisterCodec<MaterialPtr>("Material", MaterialCodec());
    reg.RegisterCodec<std::shared_ptr<const Mesh>>("Mesh", MeshCodec());
    reg.RegisterCodec<MinMaxFloat>("MinMaxFloat", MinMaxFloatCodec());
    reg.RegisterCodec<MinMaxColor>("MinMaxColor", MinMaxColorCodec());
    reg.RegisterCodec<Gradient>("Gradient", GradientCodec());

    reg.RegisterStruct<ViewportRect>("ViewportRect")
        .LR_FIELD(ViewportRect, x)
        .LR_FIELD(ViewportRect, y)
        .LR_FIELD(ViewportRect, width)
        .LR_FIELD(ViewportRect, height);
    reg.RegisterStruct<ParticleBurst>("ParticleBurst")
        .LR_FIELD(ParticleBurst, time)
        .LR_FIELD(ParticleBurst, count)
        .LR_FIELD(ParticleBurst, cycles)
        .LR_FIELD(ParticleBurst, repeatInterval);
    using PS = ParticleSystem;
    reg.RegisterStruct<PS::MainModule>("ParticleMain")
        .LR_FIELD(PS::MainModule, duration)
        .LR_FIELD(PS::MainModule, looping)
        .LR_FIELD(PS::MainModule, startDelay)
        .LR_FIELD(PS::MainModule, startLifetime)
        .LR_FIELD(PS::MainModule, startSpeed)
        .LR_FIELD(PS::MainModule, startSize)
        .LR_FIELD(PS::MainModule, startColor)
        .LR_FIELD(PS::MainModule, gravityModifier)
        .LR_FIELD(PS::MainModule, simulationSpace)
        .LR_FIELD(PS::MainModule, simulationSpeed)
        .LR_FIELD(PS::MainModule, useUnscaledTime)
        .LR_FIELD(PS::MainModule, playOnAwake)
        .LR_FIELD(PS::MainModule, maxParticles);
    reg.RegisterStruct<PS::EmissionModule>("ParticleEmission")
        .LR_FIELD(PS::EmissionModule, enabled)
        .LR_FIELD(PS::EmissionModule, rateOverTime)
        .LR_FIELD(PS::EmissionModule, bursts);
    reg.RegisterStruct<PS::ShapeModule>("ParticleShapeModule")
        .LR_FIELD(PS::ShapeModule, enabled)
        .LR_FIELD(PS::ShapeModule, shape)
        .LR_FIELD(PS::ShapeModule, angle)
        .LR_FIELD(PS::ShapeModule, radius)
        .LR_FIELD(PS::ShapeModule, boxSize);
    reg.RegisterStruct<PS::ColorOverLifetimeModule>("ParticleColorOverLifetime")
        .LR_FIELD(PS::ColorOverLifetimeModule, enabled)
        .LR_FIELD(PS::ColorOverLifetimeModule, color);
    reg.RegisterStruct<PS::SizeOverLifetimeModule>("ParticleSizeOverLifetime")
        .LR_FIELD(PS::SizeOverLifetimeModule, enabled)
        .LR_FIELD(PS::SizeOverLifetimeModule, startMultiplier)
        .LR_FIELD(PS::SizeOverLifetimeModule, endMultiplier);

    // Renderer lends its fields (materials, shadows) to the three kinds built on it.
    reg.Register<Renderer>("Renderer")
        .Field("materials", Renderer::MaterialsMember())
        .Field("material", Renderer::MaterialsMember(), SingleMaterialCodec())
        .LR_FIELD(Renderer, shadowCastingMode)
        .LR_FIELD(Renderer, receiveShadows);
    reg.Register<MeshRenderer>("MeshRenderer").Base<Renderer>().Field("mesh", MeshRenderer::MeshMember(), MeshCodec());
    reg.Register<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .LR_FIELD(LineRenderer, useWorldSpace)
        .LR_FIELD(LineRenderer, loop)
        .LR_FIELD(LineRenderer, startWidth)
        .LR_FIELD(LineRenderer, endWidth)
        .LR_FIELD(LineRenderer, startColor)
        .LR_FIELD(LineRenderer, endColor)
        .Field("positions", LineRenderer::PositionsMember());
    reg.Register<ParticleSystem>("ParticleSystem")
        .Base<Renderer>()
        .LR_FIELD(PS, main)
        .LR_FIELD(PS, emission)
        .LR_FIELD(PS, shape)
        .LR_FIELD(PS, colorOverLifetime)
        .LR_FIELD(PS, sizeOverLifetime)
        .LR_FIELD(PS, randomSeed);
    reg.Register<Camera>("Camera")
        .LR_FIELD(Camera, fieldOfView)
        .LR_FIELD(Camera, designAspect)
        .LR_FIELD(Camera, widthGrowth)
        .LR_FIELD(Camera, orthographic)
        .LR_FIELD(Camera, orthographicSize)
        .LR_FIELD(Camera, nearClipPlane)
        .LR_FIELD(Camera, farClipPlane)
        .LR_FIELD(Camera, clearFlags)
        .LR_FIELD(Camera, backgroundColor)
        .LR_FIELD(Camera, depth)
        .LR_FIELD(Camera, cullingMask)
        .LR_FIELD(Camera, rect);
    reg.Register<Light>("Light")
        .LR_FIELD(Light, type)
        .LR_FIELD(Light, color)
        .LR_FIELD(Light, intensity)
        .LR_FIELD(Light, range)
        .LR_FIELD(Light, spotAngle)
        .LR_FIELD(Light, shadows)
        .LR_FIELD(Light, shadowStrength)
        .LR_FIELD(Light, cullingMask);
    reg.Register<SceneEnvironment>("SceneEnvironment")
        .LR_FIELD(SceneEnvironment, skybox)
        .LR_FIELD(SceneEnvironment, ambientLight)
        .LR_FIELD(SceneEnvironment, ambientIntensity)
        .LR_FIELD(SceneEnvironment, fog)
        .LR_FIELD(SceneEnvironment, fogColor)
        .LR_FIELD(SceneEnvironment, fogMode)
        .LR_FIELD(SceneEnvironment, fogDensity)
        .LR_FIELD(SceneEnvironment, fogStartDistance)
        .LR_FIELD(SceneEnvironment, fogEndDistance);
}
} // namespace engine
