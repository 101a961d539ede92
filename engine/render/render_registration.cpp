#include "engine/render/render_registration.h"

#include "engine/assets/component_registry.h"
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
                if (j.is_number()) {
                    out = MinMaxFloat(j.get<float>());
                    return true;
                }
                if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
                    out = MinMaxFloat(j[0].get<float>(), j[1].get<float>());
                    return true;
                }
                error = "expected a number or [min, max]";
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
                        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !ReadWith(k[1], c, error))
                            return fail("colors: each key is [t, colour]");
                        colors.push_back({c, k[0].get<float>()});
                    }
                }
                if (auto it = j.find("alphas"); it != j.end()) {
                    if (!it->is_array()) return fail("alphas: expected a list of [t, alpha]");
                    for (auto& k : *it) {
                        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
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
        .Field("x", &ViewportRect::x)
        .Field("y", &ViewportRect::y)
        .Field("width", &ViewportRect::width)
        .Field("height", &ViewportRect::height);
    reg.RegisterStruct<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("repeatInterval", &ParticleBurst::repeatInterval);
    using PS = ParticleSystem;
    reg.RegisterStruct<PS::MainModule>("ParticleMain")
        .Field("duration", &PS::MainModule::duration)
        .Field("looping", &PS::MainModule::looping)
        .Field("startDelay", &PS::MainModule::startDelay)
        .Field("startLifetime", &PS::MainModule::startLifetime)
        .Field("startSpeed", &PS::MainModule::startSpeed)
        .Field("startSize", &PS::MainModule::startSize)
        .Field("startColor", &PS::MainModule::startColor)
        .Field("gravityModifier", &PS::MainModule::gravityModifier)
        .Field("simulationSpace", &PS::MainModule::simulationSpace)
        .Field("simulationSpeed", &PS::MainModule::simulationSpeed)
        .Field("useUnscaledTime", &PS::MainModule::useUnscaledTime)
        .Field("playOnAwake", &PS::MainModule::playOnAwake)
        .Field("maxParticles", &PS::MainModule::maxParticles);
    reg.RegisterStruct<PS::EmissionModule>("ParticleEmission")
        .Field("enabled", &PS::EmissionModule::enabled)
        .Field("rateOverTime", &PS::EmissionModule::rateOverTime)
        .Field("bursts", &PS::EmissionModule::bursts);
    reg.RegisterStruct<PS::ShapeModule>("ParticleShapeModule")
        .Field("enabled", &PS::ShapeModule::enabled)
        .Field("shape", &PS::ShapeModule::shape)
        .Field("angle", &PS::ShapeModule::angle)
        .Field("radius", &PS::ShapeModule::radius)
        .Field("boxSize", &PS::ShapeModule::boxSize);
    reg.RegisterStruct<PS::ColorOverLifetimeModule>("ParticleColorOverLifetime")
        .Field("enabled", &PS::ColorOverLifetimeModule::enabled)
        .Field("color", &PS::ColorOverLifetimeModule::color);
    reg.RegisterStruct<PS::SizeOverLifetimeModule>("ParticleSizeOverLifetime")
        .Field("enabled", &PS::SizeOverLifetimeModule::enabled)
        .Field("startMultiplier", &PS::SizeOverLifetimeModule::startMultiplier)
        .Field("endMultiplier", &PS::SizeOverLifetimeModule::endMultiplier);

    // Renderer lends its fields (materials, shadows) to the three kinds built on it.
    reg.Register<Renderer>("Renderer")
        .Field("materials", Renderer::MaterialsMember())
        .Field("material", Renderer::MaterialsMember(), SingleMaterialCodec())
        .Field("shadowCastingMode", &Renderer::shadowCastingMode)
        .Field("receiveShadows", &Renderer::receiveShadows);
    reg.Register<MeshRenderer>("MeshRenderer").Base<Renderer>().Field("mesh", MeshRenderer::MeshMember(), MeshCodec());
    reg.Register<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("positions", LineRenderer::PositionsMember());
    reg.Register<ParticleSystem>("ParticleSystem")
        .Base<Renderer>()
        .Field("main", &PS::main)
        .Field("emission", &PS::emission)
        .Field("shape", &PS::shape)
        .Field("colorOverLifetime", &PS::colorOverLifetime)
        .Field("sizeOverLifetime", &PS::sizeOverLifetime)
        .Field("randomSeed", &PS::randomSeed);
    reg.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("rect", &Camera::rect);
    reg.Register<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("cullingMask", &Light::cullingMask);
    reg.Register<SceneEnvironment>("SceneEnvironment")
        .Field("skybox", &SceneEnvironment::skybox)
        .Field("ambientLight", &SceneEnvironment::ambientLight)
        .Field("ambientIntensity", &SceneEnvironment::ambientIntensity)
        .Field("fog", &SceneEnvironment::fog)
        .Field("fogColor", &SceneEnvironment::fogColor)
        .Field("fogMode", &SceneEnvironment::fogMode)
        .Field("fogDensity", &SceneEnvironment::fogDensity)
        .Field("fogStartDistance", &SceneEnvironment::fogStartDistance)
        .Field("fogEndDistance", &SceneEnvironment::fogEndDistance);
}
} // namespace engine
