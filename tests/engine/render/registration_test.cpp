#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_registration.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_environment.h"
#include "engine/render/shader.h"

using namespace engine;

namespace
{
struct RenderContent : ::testing::Test
{
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / (std::string("lr_scene_render_assets_") + std::to_string(::getpid()));
    std::string savedRoot = AppPaths::AssetsRoot();

    void SetUp() override
    {
        RegisterRenderComponents(ComponentRegistry::Instance());
        std::filesystem::create_directories(root / "Materials");
        std::ofstream(root / "Materials" / "Feathers.json") << R"({"shader": "Standard", "color": "#804020"})";
        AppPaths::SetAssetsRoot(root.string());
        Resources::ClearCache();
        RenderAssets::ClearCache();
        RenderSettings::Reset();
    }
    void TearDown() override
    {
        AppPaths::SetAssetsRoot(savedRoot);
        Resources::ClearCache();
        RenderAssets::ClearCache();
        RenderSettings::Reset();
        std::filesystem::remove_all(root);
    }
};

const char* kPet = R"({
  "name": "Ostrich",
  "components": [{"type": "SceneEnvironment", "fog": true, "fogColor": "#A0C0E0", "fogEndDistance": 250}],
  "children": [
    {"name": "Body", "components": [
      {"type": "MeshRenderer", "mesh": "Sphere", "material": "Materials/Feathers", "shadowCastingMode": "Off"}]},
    {"name": "Neck", "components": [
      {"type": "MeshRenderer", "mesh": {"primitive": "Cylinder", "segments": 6},
       "materials": [{"shader": "Unlit", "color": [1, 0.5, 0], "floats": {"_Gloss": 0.25}}, "Materials/Feathers"]}]},
    {"name": "Preview", "components": [
      {"type": "LineRenderer", "startWidth": 0.3, "endColor": "#FF000080", "positions": [[0, 0, 0], [1, 2, 0]]}]},
    {"name": "Wind", "components": [
      {"type": "ParticleSystem",
       "main": {"startLifetime": [0.5, 1.5], "startSpeed": 30, "startColor": ["#FFFFFF", "#FFFFFF00"],
                "simulationSpace": "World", "playOnAwake": false, "maxParticles": 200},
       "emission": {"rateOverTime": 25, "bursts": [{"time": 0.5, "count": 12, "cycles": 2}]},
       "shape": {"shape": "Box", "boxSize": [1, 8, 20]},
       "colorOverLifetime": {"enabled": true, "color": ["#FFFFFF", "#FFFFFF00"]}}]},
    {"name": "Cam", "components": [
      {"type": "Camera", "fieldOfView": 80, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1],
       "cullingMask": 2047, "rect": {"width": 0.5}}]}
  ]})";
} // namespace

TEST_F(RenderContent, PrefabFieldsReadIntoTheComponents)
{
    LogCapture log;
    auto prefab = Prefab::Parse(nlohmann::json::parse(kPet), "Pets/Ostrich.json");
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(prefab->Errors().empty()) << prefab->Errors().front();
    World w;
    SceneObject& pet = Instantiate(*prefab);

    auto* body = pet.transform().Find("Body")->Object().GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetMesh(), Primitives::Sphere());
    EXPECT_EQ(body->shadowCastingMode, ShadowCastingMode::Off);
    ASSERT_NE(body->sharedMaterial(), nullptr);
    EXPECT_EQ(body->sharedMaterial()->color(), Color(0x80 / 255.f, 0x40 / 255.f, 0x20 / 255.f));

    auto* neck = pet.transform().Find("Neck")->Object().GetComponent<MeshRenderer>();
    EXPECT_EQ(neck->GetMesh()->TriangleCount(), 6u * 4u);
    ASSERT_EQ(neck->sharedMaterials().size(), 2u);
    EXPECT_EQ(neck->sharedMaterials()[0]->GetShader(), Shader::Find("Unlit"));
    EXPECT_FLOAT_EQ(neck->sharedMaterials()[0]->GetFloat("_Gloss"), 0.25f);
    EXPECT_EQ(neck->sharedMaterials()[1], body->sharedMaterial()) << "a material file is loaded once and shared";

    auto* line = pet.transform().Find("Preview")->Object().GetComponent<LineRenderer>();
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 0));
    EXPECT_FLOAT_EQ(line->startWidth, 0.3f);
    EXPECT_NEAR(line->endColor.a, 0x80 / 255.f, 1e-6f);

    auto* wind = pet.transform().Find("Wind")->Object().GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(wind->main.startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(wind->main.startLifetime.max, 1.5f);
    EXPECT_EQ(wind->main.startColor.max.a, 0.f);
    EXPECT_EQ(wind->main.simulationSpace, ParticleSimulationSpace::World);
    EXPECT_FALSE(wind->IsPlaying());
    ASSERT_EQ(wind->emission.bursts.size(), 1u);
    EXPECT_EQ(wind->emission.bursts[0].cycles, 2);
    EXPECT_EQ(wind->shape.shape, ParticleShape::Box);
    EXPECT_EQ(wind->colorOverLifetime.color.Evaluate(1).a, 0.f);

    auto* cam = pet.transform().Find("Cam")->Object().GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 80.f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->cullingMask, 2047u);
    EXPECT_FLOAT_EQ(cam->rect.width, 0.5f);
    EXPECT_FLOAT_EQ(cam->rect.height, 1.f);

    EXPECT_TRUE(RenderSettings::fog) << "the scene's environment applies when it wakes";
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 250.f);
}

TEST_F(RenderContent, CopiesShareMaterialsUntilOneAsksForItsOwn)
{
    auto prefab = Prefab::Parse(nlohmann::json::parse(kPet), "Pets/Ostrich.json");
    World w;
    SceneObject& a = Instantiate(*prefab);
    SceneObject& b = Instantiate(*prefab);
    auto* ra = a.transform().Find("Body")->Object().GetComponent<MeshRenderer>();
    auto* rb = b.transform().Find("Body")->Object().GetComponent<MeshRenderer>();
    EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial());
    ra->material()->SetColor(Color(0, 1, 0));
    EXPECT_NE(ra->sharedMaterial(), rb->sharedMaterial());
    EXPECT_EQ(rb->sharedMaterial()->color(), Color(0x80 / 255.f, 0x40 / 255.f, 0x20 / 255.f));
    // A copy of a renderer with its own material starts out sharing that material.
    SceneObject& c = Instantiate(ra->gameObject());
    auto* rc = c.GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->sharedMaterial(), ra->sharedMaterial());
    EXPECT_NE(rc->material(), ra->sharedMaterial());
}

TEST_F(RenderContent, BadValuesAreReportedWithTheirPointerAndSkipped)
{
    LogCapture log;
    auto prefab = Prefab::Parse(nlohmann::json::parse(R"({"name": "Broken", "components": [
        {"type": "MeshRenderer", "mesh": "Teapot", "material": "Materials/Missing"},
        {"type": "ParticleSystem", "main": {"startSpeed": "fast"}, "emission": {"rateOverTime": [1, 2, 3]}}]})"),
                                "Broken.json");
    ASSERT_TRUE(prefab);
    const auto& errors = prefab->Errors();
    auto has = [&](const char* part) {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& e) { return e.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("/components/0/mesh"));
    EXPECT_TRUE(has("/components/0/material"));
    EXPECT_TRUE(has("/components/1/main/startSpeed"));
    EXPECT_TRUE(has("/components/1/emission/rateOverTime"));
    World w;
    SceneObject& obj = Instantiate(*prefab);
    auto* r = obj.GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr) << "the object loads without the broken parts";
    EXPECT_EQ(r->GetMesh(), nullptr);
    EXPECT_FLOAT_EQ(obj.GetComponent<ParticleSystem>()->main.startSpeed.min, 5.f);
}

TEST_F(RenderContent, WritesBackWhatItRead)
{
    auto prefab = Prefab::Parse(nlohmann::json::parse(kPet), "Pets/Ostrich.json");
    World w;
    SceneObject& pet = Instantiate(*prefab);
    auto& reg = ComponentRegistry::Instance();
    const auto body = reg.ToJson(*pet.transform().Find("Body")->Object().GetComponent<MeshRenderer>());
    EXPECT_EQ(body["mesh"], "Sphere");
    EXPECT_EQ(body["material"]["shader"], "Standard");
    const auto wind = reg.ToJson(*pet.transform().Find("Wind")->Object().GetComponent<ParticleSystem>());
    EXPECT_EQ(wind["main"]["startLifetime"], nlohmann::json::array({0.5, 1.5}));
    EXPECT_EQ(wind["main"]["simulationSpace"], "World");
    const auto neck = reg.ToJson(*pet.transform().Find("Neck")->Object().GetComponent<MeshRenderer>());
    EXPECT_EQ(neck["mesh"], (nlohmann::json{{"primitive", "Cylinder"}, {"segments", 6}}));
}

TEST_F(RenderContent, PartsOfTheSamePrimitiveShareOneMesh)
{
    // Trees of a floor template: equal primitives, whatever the template or the part, are one
    // mesh, so the renderer draws them all in one instanced batch.
    auto prefab = Prefab::Parse(nlohmann::json::parse(R"({"name": "Trees", "children": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Cone", "segments": 8}}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Cone", "segments": 8}}]},
        {"name": "C", "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Cone", "segments": 7}}]},
        {"name": "D", "components": [{"type": "MeshRenderer", "mesh": "Cone"}]}]})"),
                                "Trees.json");
    auto other = Prefab::Parse(nlohmann::json::parse(R"({"name": "More", "components": [
        {"type": "MeshRenderer", "mesh": {"primitive": "Cone", "segments": 8}}]})"),
                               "More.json");
    ASSERT_TRUE(prefab && other);
    World w;
    SceneObject& trees = Instantiate(*prefab);
    const auto mesh = [&](const char* name) {
        return trees.transform().Find(name)->Object().GetComponent<MeshRenderer>()->GetMesh();
    };
    EXPECT_EQ(mesh("A"), mesh("B"));
    EXPECT_EQ(Instantiate(*other).GetComponent<MeshRenderer>()->GetMesh(), mesh("A"));
    EXPECT_NE(mesh("C"), mesh("A"));
    EXPECT_EQ(mesh("C")->TriangleCount(), Primitives::Make(PrimitiveType::Cone, 7)->TriangleCount());
    EXPECT_EQ(mesh("D"), Primitives::Cone());
}
