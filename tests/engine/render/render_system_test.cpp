#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"

using namespace engine;

namespace
{
struct SceneFixture : ::testing::Test
{
    World w;
    Camera& cam = MakeCamera("Main", 0);
    std::shared_ptr<Material> body = std::make_shared<Material>("Standard");

    Camera& MakeCamera(const char* name, float depth)
    {
        auto& c = w.CreateObject(name).AddComponent<Camera>();
        c.depth = depth;
        return c;
    }
    MeshRenderer& Box(const Vector3& at, int layer = 0)
    {
        auto& obj = Primitives::CreateObject(w, PrimitiveType::Box);
        obj.transform().SetPosition(at);
        obj.SetLayer(layer);
        auto* r = obj.GetComponent<MeshRenderer>();
        r->SetSharedMaterial(body);
        return *r;
    }
    const ViewStats& Stats(const Camera& c)
    {
        const ViewStats* s = RenderSystem::Of(w).Null()->StatsFor(c);
        EXPECT_NE(s, nullptr);
        static const ViewStats none;
        return s ? *s : none;
    }
};
} // namespace

TEST_F(SceneFixture, CountsWhatEachCameraSees)
{
    for (int i = 0; i < 5; ++i) Box({float(i) - 2, 0, 10});
    Box({0, 0, -10});   // behind the camera
    Box({0, 0, 10}, 5); // on a layer the second camera leaves out
    MeshRenderer& off = Box({0, 0, 12});
    off.SetEnabled(false);
    Box({1, 1, 12}).gameObject().SetActive(false);

    Camera& second = MakeCamera("Second", -1);
    second.cullingMask = ~(1u << 5);
    w.Step(1.f / 60);

    auto frame = RenderSystem::Of(w).Null()->LastFrame();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].camera, &second) << "lower depth renders first";
    EXPECT_EQ(Stats(cam).meshDraws, 6);
    EXPECT_EQ(Stats(cam).culledRenderers, 1);
    EXPECT_EQ(Stats(second).meshDraws, 5);
    EXPECT_EQ(Stats(cam).batches, 1) << "one mesh, one material: one instanced draw";
}

TEST_F(SceneFixture, OwnMaterialsSplitBatches)
{
    MeshRenderer& a = Box({0, 0, 10});
    Box({1, 0, 10});
    Box({2, 0, 10});
    a.material()->SetColor(Color(1, 0, 0));
    auto& sphere = Primitives::CreateObject(w, PrimitiveType::Sphere);
    sphere.transform().SetPosition({0, 2, 10});
    w.Step(1.f / 60);
    EXPECT_EQ(Stats(cam).meshDraws, 4);
    EXPECT_EQ(Stats(cam).batches, 3);

    CameraView view;
    RenderSystem::Of(w).BuildView(cam, view);
    ASSERT_EQ(view.opaque.size(), 4u);
    // Equal draws sit next to each other: a pair never reappears after another came between.
    auto same = [](const MeshDraw& a, const MeshDraw& b) { return a.material == b.material && a.mesh == b.mesh; };
    for (std::size_t i = 0; i < view.opaque.size(); ++i)
        for (std::size_t j = i + 2; j < view.opaque.size(); ++j) {
            if (!same(view.opaque[i], view.opaque[j])) continue;
            for (std::size_t k = i + 1; k < j; ++k) EXPECT_TRUE(same(view.opaque[i], view.opaque[k]));
        }
}

TEST_F(SceneFixture, TransparentDrawsBackToFront)
{
    auto glass = std::make_shared<Material>("Transparent");
    glass->renderQueue = 3000;
    for (float z : {12.f, 30.f, 20.f}) Box({0, 0, z}).SetSharedMaterial(glass);
    CameraView view;
    RenderSystem::Of(w).BuildView(cam, view);
    ASSERT_EQ(view.transparent.size(), 3u);
    EXPECT_GT(view.transparent[0].viewDepth, view.transparent[1].viewDepth);
    EXPECT_GT(view.transparent[1].viewDepth, view.transparent[2].viewDepth);
}

TEST_F(SceneFixture, LinesParticlesAndLightsReachTheBackend)
{
    auto& line = w.CreateObject("line").AddComponent<LineRenderer>();
    line.SetPositionCount(1);
    auto& fx = w.CreateObject("fx").AddComponent<ParticleSystem>();
    fx.main.playOnAwake = false;
    w.CreateObject("sun").AddComponent<Light>();
    w.Step(1.f / 60);
    EXPECT_EQ(Stats(cam).lines, 0) << "a single point draws nothing";
    EXPECT_EQ(Stats(cam).particleSystems, 0);
    EXPECT_EQ(Stats(cam).lights, 1);
    line.SetPositionCount(2);
    fx.Emit(7);
    w.Step(1.f / 60);
    EXPECT_EQ(Stats(cam).lines, 1);
    EXPECT_EQ(Stats(cam).particles, 7);
    line.SetEnabled(false);
    w.Step(1.f / 60);
    EXPECT_EQ(Stats(cam).lines, 0);
}

TEST_F(SceneFixture, PostRenderCallbacksRunAfterTheirCamera)
{
    int calls = 0;
    std::size_t viewsDoneAtCall = 99;
    const int id = cam.AddPostRenderCallback([&](Camera&) { ++calls; });
    auto& shadow = MakeCamera("Shadow", -5);
    shadow.AddPostRenderCallback([&](Camera&) { viewsDoneAtCall = static_cast<std::size_t>(calls); });
    w.Step(1.f / 60);
    w.Step(1.f / 60);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(viewsDoneAtCall, 1u) << "the shadow camera renders before the main one";
    cam.RemovePostRenderCallback(id);
    w.Step(1.f / 60);
    EXPECT_EQ(calls, 2);
    cam.SetEnabled(false);
    w.Step(1.f / 60);
    EXPECT_EQ(RenderSystem::Of(w).Null()->StatsFor(cam), nullptr);
}

TEST_F(SceneFixture, RenderTargetsAreClearedToTheBackground)
{
    auto rt = std::make_shared<RenderTexture>(16, 8, 0);
    Camera& offscreen = MakeCamera("Offscreen", -1);
    offscreen.targetTexture = rt;
    offscreen.clearFlags = CameraClearFlags::SolidColor;
    offscreen.backgroundColor = Color(1, 0, 0, 1);
    w.Step(1.f / 60);
    EXPECT_TRUE(Stats(offscreen).toTexture);
    auto tex = Texture2D::FromRenderTexture(*rt);
    EXPECT_EQ(tex->Width(), 16);
    EXPECT_EQ(tex->GetPixel(3, 5), Color(1, 0, 0, 1));

    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color(0, 0, 1, 1);
    w.Step(1.f / 60);
    Texture2D shot(4, 4);
    EXPECT_TRUE(RenderSystem::Of(w).CaptureScreen(shot));
    EXPECT_EQ(shot.GetPixel(0, 0), Color(0, 0, 1, 1));
}

TEST_F(SceneFixture, BrokenMeshIsSkippedNotDrawn)
{
    auto bad = std::make_shared<Mesh>("bad");
    bad->SetVertices({{0, 0, 10}, {1, 0, 10}});
    bad->SetTriangles({0, 1, 5});
    auto& obj = w.CreateObject("broken");
    obj.AddComponent<MeshRenderer>().SetMesh(bad);
    w.Step(1.f / 60);
    EXPECT_EQ(Stats(cam).meshDraws, 0);
}

TEST(RenderSystem, ComponentsLeaveTheListsWhenDestroyed)
{
    World w;
    auto& obj = Primitives::CreateObject(w, PrimitiveType::Capsule);
    obj.AddComponent<Camera>();
    auto& rs = RenderSystem::Of(w);
    EXPECT_EQ(rs.MeshRenderers().size(), 1u);
    EXPECT_EQ(rs.Cameras().size(), 1u);
    w.Destroy(&obj);
    w.Step(1.f / 60);
    EXPECT_TRUE(rs.MeshRenderers().empty());
    EXPECT_TRUE(rs.Cameras().empty());
}
