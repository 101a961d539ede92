#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

using namespace engine;

namespace
{
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraFixture : ::testing::Test
{
    World w;
    Camera& cam = w.CreateObject("cam").AddComponent<Camera>();
    void SetUp() override
    {
        cam.SetAspect(16.f / 9.f);
        cam.transform().SetPosition({10, 3, -4});
        cam.transform().SetEulerAngles({15, 90, 0}); // looks along +x, tilted down
    }
};
} // namespace

TEST_F(CameraFixture, PointStraightAheadMapsToTheViewportCentre)
{
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        const Vector3 ahead = cam.transform().Position() + cam.transform().Forward() * 25.f;
        ExpectNear(cam.WorldToViewportPoint(ahead), {0.5f, 0.5f, 25.f});
        ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, 25.f}), ahead);
    }
}

TEST_F(CameraFixture, RightAndUpOfTheViewAreRightAndUpOfTheViewport)
{
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        const Transform& t = cam.transform();
        const Vector3 ahead = t.Position() + t.Forward() * 10.f;
        const Vector3 right = cam.WorldToViewportPoint(ahead + t.Right());
        const Vector3 up = cam.WorldToViewportPoint(ahead + t.Up());
        EXPECT_GT(right.x, 0.5f);
        EXPECT_NEAR(right.y, 0.5f, 1e-4f);
        EXPECT_GT(up.y, 0.5f);
        EXPECT_NEAR(up.x, 0.5f, 1e-4f);
        // Round trip away from the centre too.
        const Vector3 vp{0.2f, 0.9f, 7.f};
        ExpectNear(cam.WorldToViewportPoint(cam.ViewportToWorldPoint(vp)), vp);
    }
}

TEST_F(CameraFixture, ViewEdgesFollowFieldOfViewSizeAndAspect)
{
    cam.transform().SetPosition({0, 0, 0});
    cam.transform().SetEulerAngles({0, 0, 0});
    cam.fieldOfView = 90; // half height at distance d is d
    ExpectNear(cam.WorldToViewportPoint({0, 5, 5}), {0.5f, 1.f, 5.f});
    ExpectNear(cam.WorldToViewportPoint({5 * 16.f / 9.f, 0, 5}), {1.f, 0.5f, 5.f});
    cam.orthographic = true;
    cam.orthographicSize = 4;
    ExpectNear(cam.WorldToViewportPoint({-4 * 16.f / 9.f, -4, 30}), {0.f, 0.f, 30.f});
}

TEST_F(CameraFixture, ClipDepthRunsFromMinusOneAtNearToOneAtFar)
{
    cam.transform().SetPosition({0, 0, 0});
    cam.transform().SetEulerAngles({0, 0, 0});
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        const Matrix4 vp = cam.ViewProjectionMatrix();
        const Vector4 nearClip = vp * Vector4(0, 0, cam.nearClipPlane, 1);
        const Vector4 farClip = vp * Vector4(0, 0, cam.farClipPlane, 1);
        EXPECT_NEAR(nearClip.z / nearClip.w, -1.f, 1e-4f);
        EXPECT_NEAR(farClip.z / farClip.w, 1.f, 1e-3f);
        EXPECT_GT(nearClip.w, 0.f);
    }
}

TEST(Camera, AspectFollowsTheTargetUntilSet)
{
    World w;
    auto& cam = w.CreateObject("cam").AddComponent<Camera>();
    cam.targetTexture = std::make_shared<RenderTexture>(1024, 512, 16);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.f);
    cam.rect.width = 0.5f;
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.f);
    EXPECT_EQ(cam.PixelWidth(), 512);
    cam.SetAspect(0.5f);
    EXPECT_FLOAT_EQ(cam.Aspect(), 0.5f);
    cam.ResetAspect();
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.f);
}

TEST(Camera, ScreenPixelsCountFromTheBottomLeft)
{
    World w;
    auto& cam = w.CreateObject("cam").AddComponent<Camera>();
    cam.targetTexture = std::make_shared<RenderTexture>(800, 600, 0);
    const Vector3 ahead = cam.transform().Forward() * 10.f;
    ExpectNear(cam.WorldToScreenPoint(ahead), {400, 300, 10});
    ExpectNear(cam.ScreenToWorldPoint({400, 300, 10}), ahead);
}

TEST(Camera, ShadowMatrixMapsTheBoxCentreToTheTextureCentre)
{
    // An orthographic light camera looking down; bias * P * V takes clip space to [0, 1].
    World w;
    auto& cam = w.CreateObject("shadowCam").AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 20;
    cam.nearClipPlane = 1;
    cam.farClipPlane = 101;
    cam.targetTexture = std::make_shared<RenderTexture>(1024, 512, 16, RenderTextureFormat::Depth);
    cam.transform().SetPosition({30, 60, 0});
    cam.transform().SetEulerAngles({90, 0, 0});
    const Matrix4 bias = glm::transpose(Matrix4(0.5f, 0, 0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, 1));
    const Matrix4 m = (bias * cam.ProjectionMatrix()) * cam.WorldToCameraMatrix();
    const Vector4 centre = m * Vector4(30, 60 - 51, 0, 1);
    EXPECT_NEAR(centre.x / centre.w, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y / centre.w, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z / centre.w, 0.5f, 1e-5f);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMain)
{
    World w;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto& other = w.CreateObject("other").AddComponent<Camera>();
    auto& mainObj = w.CreateObject("main");
    mainObj.SetTag("MainCamera");
    auto& mainCam = mainObj.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &mainCam);
    mainCam.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)other;
}

TEST_F(CameraFixture, AViewFramedForAPortraitScreenNarrowsOnWiderOnesAndWidensOnNarrower)
{
    // Framed for 9:16 at 80 degrees: at that aspect the view is as set; wider, the tangent of the
    // half view shrinks so the horizontal one grows by the chosen share of the extra width, and
    // narrower it grows the same way.
    cam.fieldOfView = 80;
    cam.designAspect = 9.f / 16.f;
    const float t80 = std::tan(40 * math::Deg2Rad);
    const struct
    {
        float aspect, growth, tanHalfVertical;
    } cases[] = {
        {9.f / 21.f, 0.5f, t80 * std::sqrt(21.f / 16.f)}, // taller than designed: the view widens
        {9.f / 21.f, 1.f, t80},                           // growth 1: as set on every shape
        {9.f / 16.f, 0.5f, t80},                          // as designed
        {1.f, 1.f, t80},                                  // growth 1: only the sides open up
        {1.f, 0.f, t80 * 9.f / 16.f},                     // growth 0: the horizontal view is kept
        {16.f / 9.f, 0.5f, t80 * 9.f / 16.f},             // (16/9 / 9/16)^-0.5 = 9/16
        {16.f / 9.f, 0.f, t80 * 81.f / 256.f},            // the 9:16 width across a landscape screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "aspect " << c.aspect << " growth " << c.growth);
        cam.SetAspect(c.aspect);
        cam.widthGrowth = c.growth;
        EXPECT_NEAR(std::tan(cam.VerticalFieldOfView() * 0.5f * math::Deg2Rad), c.tanHalfVertical, 1e-4f);
        // The projection and the viewport mapping draw with the same view: a point at the top
        // edge of the narrowed view maps to the viewport's top edge and back.
        const Transform& t = cam.transform();
        const Vector3 top = t.Position() + (t.Forward() + t.Up() * c.tanHalfVertical) * 10.f;
        ExpectNear(cam.WorldToViewportPoint(top), {0.5f, 1.f, 10.f});
        ExpectNear(cam.ViewportToWorldPoint({0.5f, 1.f, 10.f}), top, 1e-3f);
    }
    cam.designAspect = 0; // off: fieldOfView on every shape
    cam.SetAspect(16.f / 9.f);
    EXPECT_FLOAT_EQ(cam.VerticalFieldOfView(), 80);
}
