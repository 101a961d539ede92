#include "game/app/render_test_scene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/presentation/shadow_caster.h"

using engine::Camera;
using engine::CameraClearFlags;
using engine::Canvas;
using engine::Color;
using engine::FogMode;
using engine::Image;
using engine::ImageType;
using engine::Light;
using engine::LineRenderer;
using engine::Material;
using engine::MeshRenderer;
using engine::MinMaxColor;
using engine::MinMaxFloat;
using engine::ParticleSimulationSpace;
using engine::ParticleSystem;
using engine::Primitives;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::RenderSettings;
using engine::SceneObject;
using engine::Text;
using engine::Transform;
using engine::Vector3;
using engine::World;

namespace
{
std::shared_ptr<Material> Lit(const Color& c)
{
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(c);
    return m;
}

MeshRenderer& Part(World& w, PrimitiveType type, const Vector3& at, const Vector3& scale,
                   const std::shared_ptr<Material>& m, Transform* parent = nullptr)
{
    SceneObject& o = Primitives::CreateObject(w, type, {}, parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(scale);
    auto* r = o.GetComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    return *r;
}
} // namespace

RenderTestScene BuildRenderTestScene(World& w, const RenderTestOptions& opt)
{
    RenderTestScene scene;
    const Color haze{0.78f, 0.86f, 0.95f, 1};
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = haze;
    RenderSettings::fogStartDistance = 40;
    RenderSettings::fogEndDistance = 260;
    RenderSettings::ambientLight = {0.55f, 0.55f, 0.6f, 1};
    auto sky = std::make_shared<Material>("Skybox/Gradient");
    sky->SetColor("_TopColor", {0.28f, 0.52f, 0.92f, 1});
    sky->SetColor("_HorizonColor", haze);
    sky->SetColor("_BottomColor", {0.6f, 0.62f, 0.66f, 1});
    sky->SetFloat("_Exponent", 0.6f);
    RenderSettings::skybox = sky;

    SceneObject& sun = w.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 60, 0});
    auto& light = sun.AddComponent<Light>();
    light.color = {1, 0.96f, 0.88f, 1};
    light.intensity = 0.75f;

    // The road: 25 slabs of 10 x 1 x 20 from x = 0, two shades of sand.
    const auto sandA = Lit({0.93f, 0.80f, 0.55f, 1}), sandB = Lit({0.88f, 0.74f, 0.50f, 1});
    for (int i = 0; i < 25; ++i)
        Part(w, PrimitiveType::Box, {5.f + 10.f * static_cast<float>(i), -0.5f, 0}, {10, 1, 20}, i % 2 ? sandB : sandA);
    // Crates along both verges in three materials.
    const std::shared_ptr<Material> crates[3] = {Lit({0.85f, 0.25f, 0.2f, 1}), Lit({0.95f, 0.8f, 0.2f, 1}),
                                                 Lit({0.25f, 0.45f, 0.85f, 1})};
    for (int i = 0; i < opt.crates; ++i) {
        const float x = 2.f + 1.6f * static_cast<float>(i / 2);
        const float z = (i % 2 ? 1.f : -1.f) * 10.8f;
        Part(w, PrimitiveType::Box, {x, 0.6f, z}, {1.2f, 1.2f, 1.2f}, crates[(i / 2) % 3]);
    }
    // Obstacles: walls across the road every 40 units, and a red marker box ahead.
    const auto wall = Lit({0.55f, 0.35f, 0.2f, 1});
    for (int i = 1; i <= 5; ++i) Part(w, PrimitiveType::Box, {40.f * static_cast<float>(i), 1.5f, 0}, {1, 3, 18}, wall);
    scene.marker = &Part(w, PrimitiveType::Box, {22, 2, 0}, {4, 4, 4}, Lit({0.9f, 0.1f, 0.1f, 1}));

    // A runner of primitives: body, head, legs.
    SceneObject& runner = w.CreateObject("Runner");
    runner.transform().SetPosition({8, 2.4f, 0});
    const auto fur = Lit({0.95f, 0.55f, 0.15f, 1}), dark = Lit({0.25f, 0.18f, 0.12f, 1});
    Part(w, PrimitiveType::Capsule, {0, 0, 0}, {1.4f, 1.2f, 1.4f}, fur, &runner.transform())
        .transform()
        .SetLocalEulerAngles({0, 0, 90});
    Part(w, PrimitiveType::Sphere, {1.4f, 0.9f, 0}, {1.1f, 1.1f, 1.1f}, fur, &runner.transform());
    for (int i = 0; i < 4; ++i)
        Part(w, PrimitiveType::Cylinder, {i < 2 ? 0.7f : -0.7f, -1.4f, i % 2 ? 0.45f : -0.45f}, {0.3f, 0.6f, 0.3f},
             dark, &runner.transform());

    if (opt.effects) {
        // The aiming preview: the 45-degree arc of the jump model (speed 24, gravity 20).
        SceneObject& aim = w.CreateObject("AimPreview");
        auto& line = aim.AddComponent<LineRenderer>();
        line.startWidth = 0.5f;
        line.endWidth = 0.25f;
        line.startColor = {1, 1, 1, 0.95f};
        line.endColor = {1, 0.9f, 0.3f, 0.4f};
        std::vector<Vector3> pts;
        const float v = 24, a = 45 * engine::math::Deg2Rad;
        for (int i = 0; i <= 24; ++i) {
            const float t = 1.7f * static_cast<float>(i) / 24.f;
            pts.emplace_back(8 + v * std::cos(a) * t, 2.4f + v * std::sin(a) * t - 10 * t * t, 0);
        }
        line.SetPositions(pts);
        line.SetSharedMaterial(std::make_shared<Material>("Unlit/Line"));

        SceneObject& trail = w.CreateObject("Trail");
        trail.transform().SetPosition({6.5f, 2.2f, 0});
        trail.transform().SetEulerAngles({0, -90, 0}); // emits backwards, along -x
        auto& ps = trail.AddComponent<ParticleSystem>();
        ps.main.startLifetime = MinMaxFloat(0.6f, 1.0f);
        ps.main.startSpeed = MinMaxFloat(3, 6);
        ps.main.startSize = MinMaxFloat(0.4f, 0.9f);
        ps.main.startColor = MinMaxColor({1, 0.6f, 0.1f, 0.9f}, {1, 0.9f, 0.3f, 0.8f});
        ps.main.simulationSpace = ParticleSimulationSpace::World;
        ps.emission.rateOverTime = 80;
        ps.shape.angle = 15;
        ps.shape.radius = 0.4f;
        ps.sizeOverLifetime.enabled = true;
        ps.randomSeed = 7;
        ps.SetSharedMaterial(std::make_shared<Material>("Particles/Additive"));
    }

    SceneObject& camObj = w.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({-6, 9, 0});
    camObj.transform().SetEulerAngles({18, 90, 0});
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 60;
    cam.farClipPlane = 400;
    cam.clearFlags = CameraClearFlags::Skybox;
    scene.camera = &cam;

    if (opt.shadows) {
        // The shadow camera looks along the sun over the stretch of road in view.
        SceneObject& shadowObj = w.CreateObject("Shadow Camera");
        const Quaternion sunRot = sun.transform().Rotation();
        const Vector3 centre(30, 0, 0);
        shadowObj.transform().SetPositionAndRotation(centre - (sunRot * Vector3(0, 0, 1)) * 80.f, sunRot);
        auto& sc = shadowObj.AddComponent<Camera>();
        sc.orthographic = true;
        sc.orthographicSize = 30;
        sc.nearClipPlane = 1;
        sc.farClipPlane = 200;
        sc.depth = -10;
        sc.clearFlags = CameraClearFlags::SolidColor;
        sc.backgroundColor = Color::Clear();
        shadowObj.AddComponent<ShadowCaster>().shadowStrength = 0.8f;
        scene.shadowCamera = &sc;
    }

    if (opt.ui) {
        Canvas& canvas = engine::ui::CreateCanvas(w, "UI", 10);
        Text& title = engine::ui::CreateText(canvas.transform(), "Title", "LEAP RIDERS", 120);
        engine::ui::Layout(title).Place({0.5f, 0.9f}, {1000, 180});
        title.color = Color::White();
        Image& bar = engine::ui::CreateImage(canvas.transform(), "Progress", {0, 0, 0, 0.35f});
        engine::ui::Layout(bar).Place({0.5f, 0.8f}, {800, 40});
        bar.cornerRadius = 20;
        Image& fill = engine::ui::CreateImage(bar.transform(), "Fill", {0.3f, 0.85f, 0.35f, 1});
        engine::ui::Layout(fill).Stretch(6);
        fill.type = ImageType::Filled;
        fill.fillAmount = 0.6f;
        fill.cornerRadius = 14;
        Image& button = engine::ui::CreateImage(canvas.transform(), "Play", {1, 0.55f, 0.1f, 1});
        engine::ui::Layout(button).Place({0.5f, 0.12f}, {640, 170});
        button.cornerRadius = 70;
        Text& label = engine::ui::CreateText(button.transform(), "Label", "TAP TO PLAY", 68);
        engine::ui::Layout(label).Stretch();
    }
    return scene;
}
