#include <gtest/gtest.h>

#include "engine/core/find_objects.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/tween/tweens.h"
#include "game/presentation/gradient_background.h"
#include "game/util/singleton.h"

using namespace engine;

namespace
{
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

void ExpectColor(const Color& c, const Color& want, float eps = 1e-4f)
{
    EXPECT_NEAR(c.r, want.r, eps);
    EXPECT_NEAR(c.g, want.g, eps);
    EXPECT_NEAR(c.b, want.b, eps);
    EXPECT_NEAR(c.a, want.a, eps);
}

struct GradientFixture : ::testing::Test
{
    World w;
    Camera* cam = nullptr;

    void SetUp() override
    {
        ResetAllSingletonsForTests();
        Screen::SetSize(500, 1000); // aspect 0.5
        SceneObject& camObj = w.CreateObject("Camera");
        cam = &camObj.AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
    }

    /// A background on the camera's object, enabled with the gradient.
    GradientBackground& Make(const Gradient& g)
    {
        SceneObject& obj = cam->gameObject();
        w.BeginBatch();
        auto& bg = obj.AddComponent<GradientBackground>();
        bg.camera = cam;
        bg.gradient = g;
        w.EndBatch();
        return bg;
    }

    static const Mesh& QuadOf(const GradientBackground& bg)
    {
        const auto* r = bg.bgObj->GetComponent<MeshRenderer>();
        return *r->GetMesh();
    }
};
} // namespace

TEST(GradientBackgroundMesh, QuadFacesTheViewerWithBottomAndTopColours)
{
    const auto mesh = GradientBackground::CreateMesh(kRed, kBlue);
    ASSERT_EQ(mesh->VertexCount(), 4u);
    const Vector3 pos[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh->Vertices()[i], pos[i]);
        EXPECT_EQ(mesh->Normals()[i], Vector3(0, 0, -1));
        EXPECT_EQ(mesh->UVs()[i], Vector2(0, 0));
        ExpectColor(mesh->Colors()[i], i < 2 ? kRed : kBlue);
    }
    EXPECT_EQ(mesh->Triangles(0), (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
    // Both triangles wind clockwise seen from -z (front faces of the engine's frame).
    const auto& v = mesh->Vertices();
    const auto& t = mesh->Triangles(0);
    for (int k = 0; k < 2; ++k) {
        const Vector3 n = glm::cross(v[t[k * 3 + 1]] - v[t[k * 3]], v[t[k * 3 + 2]] - v[t[k * 3]]);
        EXPECT_LT(n.z, 0);
    }
}

TEST_F(GradientFixture, EnablingBuildsTheQuadObjectInFrontOfTheCamera)
{
    GradientBackground& bg = Make(Gradient::TwoColor(kRed, kBlue));
    ASSERT_TRUE(bg.bgObj);
    EXPECT_EQ(bg.bgObj->Name(), "GradientBackgroundObject");
    EXPECT_EQ(bg.bgObj->transform().Parent(), &cam->transform());
    EXPECT_EQ(bg.bgObj->transform().LocalPosition(), Vector3(0, 0, 100));
    EXPECT_EQ(bg.bgObj->transform().LocalScale(), Vector3(5, 10, 0)); // 2 x 5 x 0.5, 2 x 5, 0
    const Mesh& quad = QuadOf(bg);
    ExpectColor(quad.Colors()[0], kRed);
    ExpectColor(quad.Colors()[1], kRed);
    ExpectColor(quad.Colors()[2], kBlue);
    ExpectColor(quad.Colors()[3], kBlue);
    const auto* r = bg.bgObj->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(r->receiveShadows);
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->GetShader()->Name(), GradientBackground::kDefaultShader);
}

TEST_F(GradientFixture, LaterUpdatesKeepOneObjectAndFollowTheScreen)
{
    GradientBackground& bg = Make(Gradient::TwoColor(kRed, kBlue));
    SceneObject* first = bg.bgObj.Get();
    bg.SetGradient(Gradient::TwoColor(kBlue, kRed));
    EXPECT_EQ(bg.bgObj.Get(), first);
    ExpectColor(QuadOf(bg).Colors()[0], kBlue);
    ExpectColor(QuadOf(bg).Colors()[3], kRed);
    Screen::SetSize(1000, 1000);
    bg.UpdateGradient();
    EXPECT_EQ(bg.bgObj->transform().LocalScale(), Vector3(10, 10, 0));
    EXPECT_EQ(w.FindObjectsOfType<MeshRenderer>().size(), 1u);
}

TEST_F(GradientFixture, FadeBlendsBothEndsAndLeavesTheStoredGradient)
{
    GradientBackground& bg = Make(Gradient::TwoColor(Color::Black(), Color::Black()));
    bg.FadeTo(Gradient::TwoColor(Color::White(), Color::White()));
    // Out-quad reaches 0.5 at 1 - sqrt(0.5) of the second.
    w.Step(1.f - std::sqrt(0.5f));
    ExpectColor(bg.color0, {0.5f, 0.5f, 0.5f, 1}, 2e-3f);
    ExpectColor(bg.color1, {0.5f, 0.5f, 0.5f, 1}, 2e-3f);
    ExpectColor(QuadOf(bg).Colors()[0], {0.5f, 0.5f, 0.5f, 1}, 2e-3f);
    for (int i = 0; i < 70; ++i) w.Step(1.f / 60);
    ExpectColor(bg.color0, Color::White());
    ExpectColor(bg.color1, Color::White());

    bg.SetEnabled(false);
    bg.SetEnabled(true);
    ExpectColor(bg.color0, Color::Black());
    ExpectColor(QuadOf(bg).Colors()[3], Color::Black());
}

TEST_F(GradientFixture, FadeOfADestroyedBackgroundStopsQuietly)
{
    GradientBackground& bg = Make(Gradient::TwoColor(kRed, kBlue));
    bg.FadeTo(Gradient::TwoColor(kBlue, kRed));
    w.Step(0.1f);
    ASSERT_EQ(Tweens::ActiveCount(), 1) << "the fade runs";
    LogCapture log;
    w.Destroy(&cam->gameObject());
    for (int i = 0; i < 90; ++i) w.Step(1.f / 60);
    // The fade went with the background: no tween left, nothing logged, and no quad remade.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(w.FindObjectsOfType<MeshRenderer>(true).empty());
}
