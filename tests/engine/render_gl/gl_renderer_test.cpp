#include <cstdio>
#include <filesystem>

#include "engine/device/device.h"
#include "engine/device/device_backend.h"
#include "engine/render/gl/gl_canvas.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_texture.h"
#include "support/gl_window_fixture.h"

using namespace gltest;

namespace
{
class GlRendererTest : public GlWindowTest
{};
} // namespace

TEST_F(GlRendererTest, SkyGradientAboveAndBelowARedBoxInTheMiddle)
{
    auto sky = std::make_shared<Material>("Skybox/Gradient");
    sky->SetColor("_TopColor", {0, 0, 1, 1});
    sky->SetColor("_HorizonColor", {1, 1, 1, 1});
    sky->SetColor("_BottomColor", {0, 0, 0, 1});
    RenderSettings::skybox = sky;
    Camera& cam = CameraAlongX();
    cam.clearFlags = CameraClearFlags::Skybox;
    Box({10, 0, 0}, {2, 2, 2}, Unlit({1, 0, 0, 1}));
    Frames();

    const Color centre = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g, 0.1f);
    EXPECT_LT(centre.b, 0.1f);
    // The top row looks 30 degrees up: halfway from the horizon's white to the top's blue.
    const Color top = Pixel(kWidth / 2, kHeight - 1);
    EXPECT_GT(top.b, 0.9f);
    EXPECT_NEAR(top.r, 0.5f, 0.08f);
    const Color bottom = Pixel(kWidth / 2, 0);
    EXPECT_NEAR(bottom.r, 0.5f, 0.08f);
    EXPECT_NEAR(bottom.b, 0.5f, 0.08f);
    // At the horizon, left of the box: white.
    EXPECT_LT(Diff(Pixel(5, kHeight / 2), Color::White()), 0.08f);
}

TEST_F(GlRendererTest, LinearFogTintsFarObjectsWithItsColour)
{
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = {0, 1, 0, 1};
    RenderSettings::fogStartDistance = 0;
    RenderSettings::fogEndDistance = 100;
    Camera& cam = CameraAlongX();
    Box({10, 0, 2}, {1, 1, 1}, Unlit(Color::White()));
    Box({80, 0, -16}, {8, 8, 8}, Unlit(Color::White()));
    Frames();
    // Fog amount = distance / 100 (the faces seen are 0.5 and 4 units nearer than the centres).
    const Color nearPx = PixelAt(cam.WorldToScreenPoint({9.5f, 0, 2}));
    const Color farPx = PixelAt(cam.WorldToScreenPoint({76, 0, -16}));
    const float nearFog = std::hypot(9.5f, 2.f) / 100, farFog = std::hypot(76.f, 16.f) / 100;
    EXPECT_NEAR(nearPx.r, 1 - nearFog, 0.03f);
    EXPECT_NEAR(nearPx.g, 1.f, 0.02f);
    EXPECT_NEAR(farPx.r, 1 - farFog, 0.03f);
    EXPECT_NEAR(farPx.g, 1.f, 0.02f);
}

TEST_F(GlRendererTest, DirectionalLightAndAmbientShadeFlatFaces)
{
    RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
    SceneObject& sun = world().CreateObject("Sun");
    sun.transform().SetEulerAngles({90, 0, 0}); // straight down
    auto& light = sun.AddComponent<Light>();
    light.intensity = 0.5f;
    SceneObject& camObj = world().CreateObject("Camera");
    camObj.transform().SetPosition({-6, 6, 0});
    camObj.transform().SetEulerAngles({45, 90, 0});
    auto& cam = camObj.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    Box({0, 0, 0}, {3, 3, 3}, Lit({1, 0.5f, 1, 1}));
    Frames();
    // The top face takes ambient + light, the face toward the camera ambient only.
    const Color topFace = PixelAt(cam.WorldToScreenPoint({0, 1.5f, 0}));
    const Color sideFace = PixelAt(cam.WorldToScreenPoint({-1.5f, -0.5f, 0}));
    EXPECT_NEAR(topFace.r, 0.8f, 0.02f);
    EXPECT_NEAR(topFace.g, 0.4f, 0.02f);
    EXPECT_NEAR(sideFace.r, 0.3f, 0.02f);
    EXPECT_NEAR(sideFace.g, 0.15f, 0.02f);
}

TEST_F(GlRendererTest, ThreeHundredBoxesOfThreeMaterialsTakeFewDrawCalls)
{
    RenderSettings::ambientLight = Color::White();
    SceneObject& camObj = world().CreateObject("Camera");
    camObj.transform().SetPosition({0, 60, 0});
    camObj.transform().SetEulerAngles({90, 0, 0});
    auto& cam = camObj.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.farClipPlane = 200;
    const std::shared_ptr<Material> mats[3] = {Lit({1, 0, 0, 1}), Lit({0, 1, 0, 1}), Lit({0, 0, 1, 1})};
    for (int i = 0; i < 300; ++i) {
        MeshRenderer& r = Box({static_cast<float>(i % 20) * 1.8f - 17.1f, 0, static_cast<float>(i / 20) * 1.8f - 12.6f},
                              {1, 1, 1}, mats[i % 3]);
        if (i % 2) r.material(); // every other box has its own copy, as a tinted rider does
    }
    Frames();
    const GlFrameStats& stats = Renderer().LastFrame();
    EXPECT_EQ(stats.instances, 300);
    EXPECT_LE(stats.drawCalls, 150);
    EXPECT_LE(stats.drawCalls, 3); // one mesh, one program: the colours go per instance
    // And each box still shows its own material's colour.
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({-17.1f, 0.5f, -12.6f})), {1, 0, 0, 1}), 0.02f);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({-15.3f, 0.5f, -12.6f})), {0, 1, 0, 1}), 0.02f);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({-13.5f, 0.5f, -12.6f})), {0, 0, 1, 1}), 0.02f);
}

TEST_F(GlRendererTest, LineStripFacesTheCameraAndParticlesShowAsDots)
{
    Camera& cam = CameraAlongX();
    SceneObject& lineObj = world().CreateObject("Line");
    auto& line = lineObj.AddComponent<LineRenderer>();
    const Vector3 pts[] = {{10, -2, -6}, {10, -2, 0}, {10, -2, 6}};
    line.SetPositions(pts);
    line.startWidth = line.endWidth = 0.6f;
    line.startColor = line.endColor = {1, 0, 1, 1};
    line.SetSharedMaterial(Unlit(Color::White()));

    SceneObject& fx = world().CreateObject("Burst");
    fx.transform().SetPosition({10, 2, 0});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.startSpeed = 0;
    ps.main.startLifetime = 10;
    ps.main.startSize = 1.5f;
    ps.main.startColor = MinMaxColor(Color{0, 1, 1, 1});
    ps.shape.enabled = false;
    ps.Emit(5);
    Frames();
    const Color onLine = PixelAt(cam.WorldToScreenPoint({10, -2, 0}));
    EXPECT_GT(onLine.r, 0.9f);
    EXPECT_LT(onLine.g, 0.1f);
    EXPECT_GT(onLine.b, 0.9f);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({10, -3, 0})), Color::Black()), 0.05f); // 1 unit off the line
    const Color dot = PixelAt(cam.WorldToScreenPoint({10, 2, 0}));
    EXPECT_GT(dot.g, 0.6f);
    EXPECT_GT(dot.b, 0.6f);
    EXPECT_LT(dot.r, 0.1f);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({10, 4, 0})), Color::Black()), 0.05f);
}

TEST_F(GlRendererTest, ACameraDrawsIntoARenderTextureThatAMaterialShows)
{
    auto rt = std::make_shared<RenderTexture>(64, 64, 16);
    SceneObject& offObj = world().CreateObject("Offscreen");
    offObj.transform().SetPosition({1000, 0, 0});
    offObj.transform().SetEulerAngles({0, 90, 0});
    auto& off = offObj.AddComponent<Camera>();
    off.depth = -1;
    off.clearFlags = CameraClearFlags::SolidColor;
    off.backgroundColor = {1, 1, 0, 1};
    off.targetTexture = rt;
    off.cullingMask = 1u << 3;
    MeshRenderer& blue = Box({1010, 0, 0}, {1, 1, 1}, Unlit({0, 0, 1, 1}));
    blue.gameObject().SetLayer(3);

    Camera& cam = CameraAlongX();
    cam.cullingMask = 1u << 0;
    auto screen = Unlit(Color::White());
    screen->SetMainTexture(rt);
    SceneObject& quad = Primitives::CreateObject(world(), PrimitiveType::Quad);
    quad.transform().SetPosition({5, 0, 0});
    quad.transform().SetEulerAngles({0, 90, 0}); // faces the camera (its -z toward -x)
    quad.transform().SetLocalScale({4, 4, 1});
    quad.GetComponent<MeshRenderer>()->SetSharedMaterial(screen);
    Frames();
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({5, 0, 0})), {0, 0, 1, 1}), 0.05f);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({5, 1.8f, 1.2f})), {1, 1, 0, 1}), 0.05f);

    ASSERT_TRUE(Renderer().ReadTargetPixels(*rt));
    auto copy = Texture2D::FromRenderTexture(*rt);
    EXPECT_LT(Diff(copy->GetPixel(32, 32), {0, 0, 1, 1}), 0.02f);
    EXPECT_LT(Diff(copy->GetPixel(1, 1), {1, 1, 0, 1}), 0.02f);
}

TEST_F(GlRendererTest, AScreenshotIsAPngOfTheFrame)
{
    CameraAlongX({0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
    Box({10, 0, 0}, {2, 2, 2}, Unlit({1, 0, 0, 1}));
    Frames();
    const std::string path = (std::filesystem::temp_directory_path() / "lr_gl_screenshot_test.png").string();
    std::remove(path.c_str());
    ASSERT_TRUE(platform->SaveScreenshot(path));
    auto png = Texture2D::Load(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), Renderer().ScreenWidth());
    EXPECT_EQ(png->Height(), Renderer().ScreenHeight());
    EXPECT_LT(Diff(png->GetPixel(png->Width() / 2, png->Height() / 2), {1, 0, 0, 1}), 0.02f);
    EXPECT_LT(Diff(png->GetPixel(2, png->Height() - 3), {0.2f, 0.4f, 0.6f, 1}), 0.02f);
    std::remove(path.c_str());
}

TEST_F(GlRendererTest, MeshChangesReachTheScreen)
{
    Camera& cam = CameraAlongX();
    MeshRenderer& r = Box({10, 0, 0}, {2, 2, 2}, Unlit(Color::White()));
    auto mesh = Primitives::Make(PrimitiveType::Box);
    mesh->SetColor({0, 1, 0, 1});
    r.SetMesh(mesh);
    Frames();
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({9, 0, 0})), {0, 1, 0, 1}), 0.02f);
    mesh->SetColor({0, 0, 1, 1});
    Frames(1);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({9, 0, 0})), {0, 0, 1, 1}), 0.02f);
}

TEST_F(GlRendererTest, TheWindowBringsItsPhoneBridgeWhileItRuns)
{
    CameraAlongX();
    std::string during;
    RunOptions o;
    o.maxFrames = 1;
    o.beforeFrame = [&](World&, int64_t) { during = Device::Backend().Name(); };
    platform->Run(world(), o);
    EXPECT_EQ(during, "sdl");
    EXPECT_STRNE(Device::Backend().Name(), "sdl");
}

TEST_F(GlRendererTest, EveryMeshVariantCompiles) { EXPECT_TRUE(Renderer().CompileAllVariants()); }

TEST_F(GlRendererTest, AScaledSceneFillsTheScreenAndTheUiDrawsOverIt)
{
    Camera& cam = CameraAlongX({0, 0, 0}, {0, 0, 1, 1});
    Box({10, 0, 0}, {2, 2, 2}, Unlit({1, 0, 0, 1}));
    Renderer().SetSceneScale(0.5f);
    platform->Attach(world());
    for (int frame = 0; frame < 2; ++frame) {
        world().Step(1.f / 60);
        CanvasQuad corner; // bottom-left, in pixels
        corner.rect = {0, 0, 21, 21};
        corner.color = {0, 1, 0, 1};
        Renderer().Canvas().DrawQuad(corner);
        Renderer().Present();
    }
    platform->Detach(world());
    Renderer().SetSceneScale(1);
    ASSERT_TRUE(Renderer().ReadScreenPixels(shot));
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({9, 0, 0})), {1, 0, 0, 1}), 0.02f);
    EXPECT_LT(Diff(Pixel(kWidth - 2, kHeight - 2), {0, 0, 1, 1}), 0.02f) << "the half-size view reaches the corner";
    EXPECT_LT(Diff(Pixel(20, 20), {0, 1, 0, 1}), 0.02f) << "the UI at full size: its edge pixel is sharp";
    EXPECT_LT(Diff(Pixel(21, 21), {0, 0, 1, 1}), 0.02f);
}

// A window whose frames are not kept: drawn straight into its framebuffer, read before the swap.
TEST(GlDirectWindow, DrawsTheFrameStraightIntoTheWindow)
{
    WindowOptions o;
    o.width = 96;
    o.height = 64;
    o.hidden = true;
    o.keepFrames = false;
    SdlPlatform direct(o);
    if (!direct.Open()) GTEST_SKIP() << "no GL window here";
    World w;
    SceneObject& camObj = w.CreateObject("Camera");
    camObj.transform().SetEulerAngles({0, 90, 0});
    auto& cam = camObj.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 1, 1};
    SceneObject& box = Primitives::CreateObject(w, PrimitiveType::Box);
    box.transform().SetPosition({5, 0, 0});
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor({1, 0, 0, 1});
    box.GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    GlRenderer& r = *direct.Renderer();
    ASSERT_FALSE(r.KeepsFrames());
    direct.Attach(w);
    for (int frame = 0; frame < 2; ++frame) {
        w.Step(1.f / 60);
        r.Present();
        if (frame == 0) direct.Swap();
    }
    Texture2D shot(96, 64);
    ASSERT_TRUE(r.ReadScreenPixels(shot));
    EXPECT_LT(Diff(shot.GetPixel(48, 32), {1, 0, 0, 1}), 0.02f);
    EXPECT_LT(Diff(shot.GetPixel(1, 1), {0, 0, 1, 1}), 0.02f);
    EXPECT_TRUE(r.KeepsFrames()) << "a capture keeps the frames from then on";
    EXPECT_EQ(r.LastFrame().views, 1);
    direct.Detach(w);
}

// The fallback where ES is missing: the same scene through a desktop GL 3.3 core context.
TEST(GlDesktopFallback, DrawsTheSameScene)
{
    WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    o.desktopGl = true;
    SdlPlatform desktop(o);
    if (!desktop.Open()) GTEST_SKIP() << "no desktop GL 3.3 core context here";
    ASSERT_EQ(desktop.Renderer()->Dialect(), GlDialect::Core33);
    EXPECT_TRUE(desktop.Renderer()->CompileAllVariants());
    World w;
    SceneObject& camObj = w.CreateObject("Camera");
    camObj.transform().SetEulerAngles({0, 90, 0});
    auto& cam = camObj.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 1, 1};
    SceneObject& box = Primitives::CreateObject(w, PrimitiveType::Box);
    box.transform().SetPosition({5, 0, 0});
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor({1, 0, 0, 1});
    box.GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    RunOptions run;
    run.maxFrames = 2;
    ASSERT_FALSE(desktop.Run(w, run).failed);
    Texture2D shot(64, 64);
    ASSERT_TRUE(desktop.Renderer()->ReadScreenPixels(shot));
    EXPECT_LT(Diff(shot.GetPixel(32, 32), {1, 0, 0, 1}), 0.02f);
    EXPECT_LT(Diff(shot.GetPixel(1, 1), {0, 0, 1, 1}), 0.02f);
}
